// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "../DesktopWindow.h"

#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <csetjmp>
#include <csignal>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Last, since Xlib defines macros (None, Bool, Status) that clash with names in SFML's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tb {
namespace detail {

namespace {

// A window manager sets its decorations' sizes soon after it takes a new window; a desktop
// without one never does.
constexpr long long frameExtentsWaitMilliseconds = 500;

// Why no X display could be opened.
std::string noDisplayReason() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return "cannot open X display: DISPLAY is not set";
    return std::string("cannot open X display ") + name;
}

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

// What this desktop keeps: a connection of its own (SFML does not share its one), the window,
// and the connection that asked for the desktop before the window was made.
struct DesktopWindow::System {
    Display* display = nullptr;
    Display* held = nullptr;
    unsigned long window = 0;
    bool gone = false;
};

namespace {

bool readCardinals(Display* x, unsigned long from, const char* property, long* values, int count) {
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

} // namespace

DesktopWindow::DesktopWindow() : system(std::make_unique<System>()) {}

DesktopWindow::~DesktopWindow() {
    detach();
    releaseDesktop();
}

// The asking connection stays open until SFML has its own: an X server resets when its last
// client leaves, and refuses the connections that come during the reset.
bool DesktopWindow::holdDesktop(std::string& failure) {
    releaseDesktop();
    // A server that goes away during XOpenDisplay's own round trips ends the process through
    // the handler too: set first, it says so in the one line, where Xlib's would print its own.
    XSetIOErrorHandler(onXIOError);
    system->held = XOpenDisplay(nullptr);
    failure = system->held ? "" : noDisplayReason();
    return system->held != nullptr;
}

void DesktopWindow::releaseDesktop() {
    if (system->held && !lostServer)
        XCloseDisplay(system->held);
    system->held = nullptr;
}

namespace {

// The held connection's socket and where to return to, while a window is being made.
int guardedSocket = -1;
sigjmp_buf guardedReturn;
struct sigaction previousSegv, previousBus;

bool serverHungUp(int socket) {
    pollfd watch{socket, POLLIN, 0};
    if (poll(&watch, 1, 0) <= 0)
        return false;
    if (watch.revents & (POLLHUP | POLLERR))
        return true;
    char byte = 0;
    return recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

extern "C" void onFaultWhileMaking(int number) {
    if (guardedSocket >= 0 && serverHungUp(guardedSocket))
        siglongjmp(guardedReturn, 1);
    // Not the lost server's doing: the crash it is.
    sigaction(SIGSEGV, &previousSegv, nullptr);
    sigaction(SIGBUS, &previousBus, nullptr);
    raise(number);
}

} // namespace

bool DesktopWindow::makeWindow(const std::function<void()>& make, std::string& failure) {
    if (!system->held) {
        make();
        return true;
    }
    struct sigaction guard {};
    guard.sa_handler = onFaultWhileMaking;
    sigemptyset(&guard.sa_mask);
    guardedSocket = ConnectionNumber(system->held);
    sigaction(SIGSEGV, &guard, &previousSegv);
    sigaction(SIGBUS, &guard, &previousBus);
    const bool crashed = sigsetjmp(guardedReturn, 1) != 0;
    if (!crashed)
        make();
    sigaction(SIGSEGV, &previousSegv, nullptr);
    sigaction(SIGBUS, &previousBus, nullptr);
    guardedSocket = -1;
    if (!crashed)
        return true;
    // Nothing more may be said to the server, or freed that speaks to it.
    lostServer = true;
    system->held = nullptr;
    failure = "the X server went away while the window was being made";
    return false;
}

bool DesktopWindow::attach(sf::WindowHandle handle) {
    detach();
    system->display = XOpenDisplay(nullptr);
    system->window = static_cast<unsigned long>(handle);
    system->gone = false;
    watchedWindowGone = false;
    watchedWindow = system->window;
    if (!system->display)
        return false;
    // The destruction of the system->window is heard on this connection too.
    XSelectInput(system->display, system->window, StructureNotifyMask);
    XFlush(system->display);
    return true;
}

void DesktopWindow::detach() {
    watchedWindow = 0;
    // A connection to a server that has system->gone cannot even be closed.
    if (system->display && !lostServer)
        XCloseDisplay(system->display);
    system->display = nullptr;
    system->window = 0;
}

void DesktopWindow::handleErrors(std::function<void()> onServerLost) {
    serverLostAction = std::move(onServerLost);
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXIOError);
}

bool DesktopWindow::displayLost() {
    return lostServer;
}

bool DesktopWindow::isGone() {
    if (system->gone || !system->window)
        return system->gone;
    system->gone = watchedWindowGone;
    // Only the window's structure events come on this connection; none is wanted but the last.
    Display* x = system->display;
    while (x && XPending(x) > 0) {
        XEvent event;
        XNextEvent(x, &event);
        system->gone = system->gone || event.type == DestroyNotify;
    }
    return system->gone;
}

unsigned long DesktopWindow::numberOf(sf::WindowHandle handle) {
    return static_cast<unsigned long>(handle);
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

void DesktopWindow::setSizeHints(sf::Vector2u aspect, sf::Vector2u minimum) {
    if (!system->display)
        return;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return;
    hints->flags = PMinSize | PAspect;
    hints->min_width = static_cast<int>(minimum.x);
    hints->min_height = static_cast<int>(minimum.y);
    hints->min_aspect.x = hints->max_aspect.x = static_cast<int>(aspect.x);
    hints->min_aspect.y = hints->max_aspect.y = static_cast<int>(aspect.y);
    XSetWMNormalHints(system->display, system->window, hints);
    XFree(hints);
    XFlush(system->display);
}

bool DesktopWindow::largestFit(sf::Vector2u aspect, sf::Vector2u& size,
                               sf::Vector2i& framePosition) {
    if (!system->display || aspect.x == 0 || aspect.y == 0)
        return false;
    long area[4] = {};
    if (!readCardinals(system->display, DefaultRootWindow(system->display), "_NET_WORKAREA", area,
                       4))
        return false;
    // Left, right, top, bottom.
    long frame[4] = {};
    const long long deadline = Platform::steadyMilliseconds() + frameExtentsWaitMilliseconds;
    while (!readCardinals(system->display, system->window, "_NET_FRAME_EXTENTS", frame, 4) &&
           Platform::steadyMilliseconds() < deadline)
        Platform::sleepMilliseconds(10);
    const long roomAcross = area[2] - frame[0] - frame[1];
    const long roomDown = area[3] - frame[2] - frame[3];
    if (roomAcross <= 0 || roomDown <= 0)
        return false;
    size = largestOfAspect(roomAcross, roomDown, aspect);
    framePosition =
        sf::Vector2i(static_cast<int>(area[0] + (roomAcross - static_cast<long>(size.x)) / 2),
                     static_cast<int>(area[1] + (roomDown - static_cast<long>(size.y)) / 2));
    return true;
}

void DesktopWindow::toggleFullScreen() {
    if (!system->display)
        return;
    // The system->window manager's own full screen (as _NET_WM_STATE asks it): the system->window
    // covers the screen at the screen's resolution, and the manager restores its size and place
    // after.
    Display* x = system->display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = system->window;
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

} // namespace detail
} // namespace tb
