#include <thrimble/DesktopWindow.h>

#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include <unistd.h>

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

// The window whose errors mean that it is gone, set while one is attached; errors come on any
// of the process's connections (SFML's, Mesa's and this class's own), through one handler.
std::atomic<unsigned long> watchedWindow{0};
std::atomic<bool> watchedWindowGone{false};
std::atomic<bool> otherErrorLogged{false};
std::atomic<bool> lostServer{false};
std::function<void()> serverLostAction;

extern "C" int onXError(Display*, XErrorEvent* error) {
    const unsigned long resource = error->resourceid;
    if (resource != 0 && resource == watchedWindow.load()) {
        watchedWindowGone = true;
        return 0;
    }
    // Any other refused request costs at most that request; one line says that it happened.
    if (!otherErrorLogged.exchange(true))
        LogManager::getInstance().writeLog(
            1, "X error %d (request %d.%d) on resource 0x%lx ignored\n",
            static_cast<int>(error->error_code), static_cast<int>(error->request_code),
            static_cast<int>(error->minor_code), resource);
    return 0;
}

// Xlib ends the process when this returns, and no X call may be made from here on: the
// program says what happened and closes what it can itself, then ends.
extern "C" int onXIOError(Display*) {
    if (lostServer.exchange(true))
        _exit(1);
    LogManager::getInstance().writeLog(1, "Lost the connection to the X server\n");
    std::fprintf(stderr, "%s: lost the connection to the X server; the game ends\n",
                 Platform::programName());
    std::fflush(stderr);
    if (serverLostAction)
        serverLostAction();
    std::fflush(nullptr);
    _exit(1);
}

} // namespace

DesktopWindow::~DesktopWindow() {
    detach();
}

bool DesktopWindow::attach(sf::WindowHandle handle) {
    detach();
    display = XOpenDisplay(nullptr);
    window = static_cast<unsigned long>(handle);
    gone = false;
    watchedWindowGone = false;
    watchedWindow = window;
    if (!display)
        return false;
    // The destruction of the window is heard on this connection too.
    XSelectInput(xDisplay(display), window, StructureNotifyMask);
    XFlush(xDisplay(display));
    return true;
}

void DesktopWindow::detach() {
    watchedWindow = 0;
    // A connection to a server that has gone cannot even be closed.
    if (display && !lostServer)
        XCloseDisplay(xDisplay(display));
    display = nullptr;
    window = 0;
}

void DesktopWindow::handleErrors(std::function<void()> onServerLost) {
    serverLostAction = std::move(onServerLost);
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXIOError);
}

bool DesktopWindow::serverLost() {
    return lostServer;
}

bool DesktopWindow::isGone() {
    if (gone || !window)
        return gone;
    gone = watchedWindowGone;
    // Only the window's structure events come on this connection; none is wanted but the last.
    Display* x = xDisplay(display);
    while (x && XPending(x) > 0) {
        XEvent event;
        XNextEvent(x, &event);
        gone = gone || event.type == DestroyNotify;
    }
    return gone;
}

bool DesktopWindow::activate(unsigned long windowId) {
    Display* x = XOpenDisplay(nullptr);
    if (!x)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = windowId;
    event.xclient.message_type = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // from an application, as a user's start of it
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XCloseDisplay(x);
    return true;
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
