// Speaks for the game's window to the desktop's window manager: size hints, the room the work
// area leaves, full screen. The display manager owns the one instance; it keeps an X connection
// of its own, since SFML does not share its own.
#pragma once

#include <SFML/System/Vector2.hpp>
#include <SFML/Window/WindowHandle.hpp>

#include <string>

namespace tb {

class DesktopWindow {
public:
    DesktopWindow() = default;
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Asks whether the desktop can be reached, before SFML opens a window (SFML ends the whole
    // process when it cannot). What it gives back is held until the window is open and then
    // handed to releaseDesktop; null, with the reason in `failure`, when there is no desktop.
    static void* holdDesktop(std::string& failure);
    static void releaseDesktop(void* held);

    // Connects to the X display and takes the window; false when the display cannot be reached.
    bool attach(sf::WindowHandle handle);
    void detach();

    // Asks the window manager to keep the window's inside at the aspect of `aspect` and no
    // smaller than `minimum` when the user resizes it.
    void setSizeHints(sf::Vector2u aspect, sf::Vector2u minimum);

    // The largest inside of the given aspect that the work area holds with the window's
    // decorations, or nothing when no window manager says what its work area is.
    bool largestFit(sf::Vector2u aspect, sf::Vector2u& size, sf::Vector2i& framePosition);

    // Switches the window manager's full screen state of the window on or off.
    void toggleFullScreen();

private:
    bool readCardinals(unsigned long window, const char* property, long* values, int count);

    void* display = nullptr; // the Xlib Display
    unsigned long window = 0;
};

} // namespace tb
