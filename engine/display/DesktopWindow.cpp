#include <thrimble/DesktopWindow.h>

#include <thrimble/Platform.h>

#include <algorithm>

// Last, since Xlib defines macros (None, Bool, Status) that clash with names in SFML's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tb {

namespace {

Display* xDisplay(void* display) {
    return static_cast<Display*>(display);
}

// A window manager sets its decorations' sizes soon after it takes a new window; a desktop
// without one never does.
constexpr long long frameExtentsWaitMilliseconds = 500;

} // namespace

DesktopWindow::~DesktopWindow() {
    detach();
}

bool DesktopWindow::attach(sf::WindowHandle handle) {
    detach();
    display = XOpenDisplay(nullptr);
    window = static_cast<unsigned long>(handle);
    return display != nullptr;
}

void DesktopWindow::detach() {
    if (display)
        XCloseDisplay(xDisplay(display));
    display = nullptr;
    window = 0;
}

bool DesktopWindow::readCardinals(unsigned long from, const char* property, long* values,
                                  int count) {
    Display* x = xDisplay(display);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(x, property, False);
    const int status = XGetWindowProperty(x, from, name, 0, count, False, XA_CARDINAL, &type,
                                          &format, &items, &after, &data);
    const bool complete = status == Success && type == XA_CARDINAL && format == 32 &&
                          items >= static_cast<unsigned long>(count);
    if (complete)
        std::copy_n(reinterpret_cast<long*>(data), count, values);
    if (data)
        XFree(data);
    return complete;
}

void DesktopWindow::setSizeHints(sf::Vector2u aspect, sf::Vector2u minimum) {
    if (!display)
        return;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return;
    hints->flags = PMinSize | PAspect;
    hints->min_width = static_cast<int>(minimum.x);
    hints->min_height = static_cast<int>(minimum.y);
    hints->min_aspect.x = hints->max_aspect.x = static_cast<int>(aspect.x);
    hints->min_aspect.y = hints->max_aspect.y = static_cast<int>(aspect.y);
    XSetWMNormalHints(xDisplay(display), window, hints);
    XFree(hints);
    XFlush(xDisplay(display));
}

bool DesktopWindow::largestFit(sf::Vector2u aspect, sf::Vector2u& size,
                               sf::Vector2i& framePosition) {
    if (!display)
        return false;
    long area[4] = {};
    if (!readCardinals(DefaultRootWindow(xDisplay(display)), "_NET_WORKAREA", area, 4))
        return false;
    // Left, right, top, bottom.
    long frame[4] = {};
    const long long deadline = Platform::steadyMilliseconds() + frameExtentsWaitMilliseconds;
    while (!readCardinals(window, "_NET_FRAME_EXTENTS", frame, 4) &&
           Platform::steadyMilliseconds() < deadline)
        Platform::sleepMilliseconds(10);
    const long roomAcross = area[2] - frame[0] - frame[1];
    const long roomDown = area[3] - frame[2] - frame[3];
    if (roomAcross <= 0 || roomDown <= 0)
        return false;
    const long ax = static_cast<long>(aspect.x), ay = static_cast<long>(aspect.y);
    long across = roomAcross, down = roomAcross * ay / ax;
    if (down > roomDown) {
        down = roomDown;
        across = roomDown * ax / ay;
    }
    size = sf::Vector2u(static_cast<unsigned>(across), static_cast<unsigned>(down));
    framePosition =
        sf::Vector2i(static_cast<int>(area[0] + (area[2] - across - frame[0] - frame[1]) / 2),
                     static_cast<int>(area[1] + (area[3] - down - frame[2] - frame[3]) / 2));
    return true;
}

void DesktopWindow::toggleFullScreen() {
    if (!display)
        return;
    // The window manager's own full screen (as _NET_WM_STATE asks it): the window covers the
    // screen at the screen's resolution, and the manager restores its size and place after.
    Display* x = xDisplay(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // toggle
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[2] = 0;
    event.xclient.data.l[3] = 1; // a normal application
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(x);
}

} // namespace tb
