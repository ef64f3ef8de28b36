// Speaks for the game's window to the desktop's window manager: size hints, the room the work
// area leaves, full screen. The display manager owns the one instance; it keeps an X connection
// of its own, since SFML does not share its own.
#pragma once

#include <SFML/System/Vector2.hpp>
#include <SFML/Window/WindowHandle.hpp>

#include <functional>

namespace tb {

class DesktopWindow {
public:
    DesktopWindow() = default;
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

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

    // Asks the window manager to bring a window, this program's or another's, to the front;
    // false when no display could be reached.
    static bool activate(unsigned long windowId);

    // Takes over the X errors of every connection of the process, once: an error about the
    // attached window (another program destroyed it) marks it gone rather than ending the
    // program, and a lost server runs `onServerLost` (which logs and shuts down whatever it
    // can without the server) before the process ends with status 1, as it then must.
    static void handleErrors(std::function<void()> onServerLost);
    // Whether the window was destroyed by another program since it was attached.
    bool isGone();
    // Whether the X server has gone away; nothing may speak to it any more.
    static bool serverLost();

private:
    bool readCardinals(unsigned long window, const char* property, long* values, int count);

    void* display = nullptr; // the Xlib Display
    unsigned long window = 0;
    bool gone = false;
};

} // namespace tb
