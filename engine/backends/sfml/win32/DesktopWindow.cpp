// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The game's window on a Windows desktop: the aspect and smallest size kept while the user
// resizes it (through the window's own messages), the monitor's work area, and a borderless
// full screen over the monitor that gives back the window's frame, size and place after.
#include "../DesktopWindow.h"

#include <memory>

#include <algorithm>
#include <cstdint>

#include <windows.h>

namespace tb {
namespace detail {

namespace {

// What the window's message procedure needs; there is one game window.
struct Shape {
    HWND window = nullptr;
    WNDPROC previous = nullptr;
    LONG aspectX = 4, aspectY = 3;
    LONG minimumX = 0, minimumY = 0;
    bool fullScreen = false;
    LONG_PTR savedStyle = 0;
    RECT savedFrame{};
};
Shape shape;

// The frame's thickness around an inside of zero size, for the window's present style.
RECT frameMargins(HWND window) {
    RECT margins{0, 0, 0, 0};
    AdjustWindowRectEx(&margins, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    return margins;
}

// Keeps the inside of a dragged frame at the aspect: the edge being dragged decides, the
// other dimension follows.
void keepAspect(HWND window, WPARAM edge, RECT* frame) {
    const RECT margins = frameMargins(window);
    const LONG extraX = margins.right - margins.left, extraY = margins.bottom - margins.top;
    LONG insideX = std::max(frame->right - frame->left - extraX, shape.minimumX);
    LONG insideY = std::max(frame->bottom - frame->top - extraY, shape.minimumY);
    if (edge == WMSZ_TOP || edge == WMSZ_BOTTOM)
        insideX = insideY * shape.aspectX / shape.aspectY;
    else
        insideY = insideX * shape.aspectY / shape.aspectX;
    if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
        frame->left = frame->right - insideX - extraX;
    else
        frame->right = frame->left + insideX + extraX;
    if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
        frame->top = frame->bottom - insideY - extraY;
    else
        frame->bottom = frame->top + insideY + extraY;
}

LRESULT CALLBACK shapedWindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_SIZING && !shape.fullScreen) {
        keepAspect(window, w, reinterpret_cast<RECT*>(l));
        return TRUE;
    }
    if (message == WM_GETMINMAXINFO && shape.minimumX > 0) {
        const RECT margins = frameMargins(window);
        auto* limits = reinterpret_cast<MINMAXINFO*>(l);
        limits->ptMinTrackSize.x = shape.minimumX + margins.right - margins.left;
        limits->ptMinTrackSize.y = shape.minimumY + margins.bottom - margins.top;
    }
    return CallWindowProcW(shape.previous, window, message, w, l);
}

RECT monitorArea(HWND window, bool workArea) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    return workArea ? info.rcWork : info.rcMonitor;
}

} // namespace

// The window the game shows; its shape is kept for its message procedure, above.
struct DesktopWindow::System {
    HWND window = nullptr;
    bool gone = false;
};

DesktopWindow::DesktopWindow() : system(std::make_unique<System>()) {}

DesktopWindow::~DesktopWindow() {
    detach();
}

// Windows has its desktop whenever the program runs at all.
bool DesktopWindow::holdDesktop(std::string& failure) {
    failure.clear();
    return true;
}

void DesktopWindow::releaseDesktop() {}

bool DesktopWindow::makeWindow(const std::function<void()>& make, std::string&) {
    make();
    return true;
}

// Window handles keep to 32 bits on 64-bit Windows, so that 32-bit programs may share them.
unsigned long DesktopWindow::numberOf(sf::WindowHandle handle) {
    return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(handle));
}

bool DesktopWindow::activate(unsigned long windowId) {
    const HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(windowId));
    if (!IsWindow(window))
        return false;
    const bool front = SetForegroundWindow(window) != 0;
    // Brought to the front but still minimized, it shows nothing: a double click would seem to
    // do nothing. Asynchronous, so that a first copy that does not answer cannot hold this one.
    if (IsIconic(window))
        ShowWindowAsync(window, SW_RESTORE);
    return front;
}

// Windows reports no destroyed window or lost display as X does: the window's own close is
// the one way it goes, and that comes as SFML's Closed event.
void DesktopWindow::handleErrors(std::function<void()>) {}

bool DesktopWindow::isGone() {
    return system->gone;
}

bool DesktopWindow::displayLost() {
    return false;
}

bool DesktopWindow::attach(sf::WindowHandle handle) {
    detach();
    system->window = handle;
    shape = Shape{};
    shape.window = handle;
    return handle != nullptr;
}

void DesktopWindow::detach() {
    if (shape.window && shape.previous && IsWindow(shape.window))
        SetWindowLongPtrW(shape.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(shape.previous));
    shape = Shape{};
    system->window = nullptr;
}

void DesktopWindow::setSizeHints(sf::Vector2u aspect, sf::Vector2u minimum) {
    if (!system->window || aspect.x == 0 || aspect.y == 0)
        return;
    shape.aspectX = static_cast<LONG>(aspect.x);
    shape.aspectY = static_cast<LONG>(aspect.y);
    shape.minimumX = static_cast<LONG>(minimum.x);
    shape.minimumY = static_cast<LONG>(minimum.y);
    if (!shape.previous)
        shape.previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            system->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(shapedWindowProcedure)));
}

bool DesktopWindow::largestFit(sf::Vector2u aspect, sf::Vector2u& size,
                               sf::Vector2i& framePosition) {
    if (!system->window || aspect.x == 0 || aspect.y == 0)
        return false;
    const RECT area = monitorArea(system->window, true);
    const RECT margins = frameMargins(system->window);
    const LONG extraX = margins.right - margins.left, extraY = margins.bottom - margins.top;
    const LONG roomAcross = area.right - area.left - extraX;
    const LONG roomDown = area.bottom - area.top - extraY;
    if (roomAcross <= 0 || roomDown <= 0)
        return false;
    size = largestOfAspect(roomAcross, roomDown, aspect);
    framePosition =
        sf::Vector2i(static_cast<int>(area.left + (roomAcross - static_cast<LONG>(size.x)) / 2),
                     static_cast<int>(area.top + (roomDown - static_cast<LONG>(size.y)) / 2));
    return true;
}

void DesktopWindow::toggleFullScreen() {
    if (!system->window)
        return;
    HWND window = system->window;
    if (!shape.fullScreen) {
        shape.savedStyle = GetWindowLongPtrW(window, GWL_STYLE);
        GetWindowRect(window, &shape.savedFrame);
        const RECT screen = monitorArea(window, false);
        shape.fullScreen = true;
        SetWindowLongPtrW(window, GWL_STYLE,
                          (shape.savedStyle & ~WS_OVERLAPPEDWINDOW) | WS_POPUP | WS_VISIBLE);
        SetWindowPos(window, HWND_TOP, screen.left, screen.top, screen.right - screen.left,
                     screen.bottom - screen.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
        return;
    }
    shape.fullScreen = false;
    SetWindowLongPtrW(window, GWL_STYLE, shape.savedStyle);
    const RECT& frame = shape.savedFrame;
    SetWindowPos(window, nullptr, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER | SWP_NOZORDER);
}

} // namespace detail
} // namespace tb
