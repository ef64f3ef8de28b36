// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Speaks for the game's window to the desktop's window manager: size hints, the room the work
// area leaves, full screen, a lost window or display. The SFML backend owns the one instance;
// what each desktop needs to keep (an X connection of its own, a window procedure) is its own.
#pragma once

#include <SFML/System/Vector2.hpp>
#include <SFML/Window/WindowHandle.hpp>

#include <functional>
#include <memory>
#include <string>

namespace tb {
namespace detail {

class DesktopWindow {
public:
    DesktopWindow();
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Asks whether the desktop can be reached, before SFML opens a window (SFML ends the whole
    // process when it cannot), and holds on to it until the window is open: false, with the
    // reason in `failure`, when there is no desktop.
    bool holdDesktop(std::string& failure);
    void releaseDesktop();

    // Runs `make`, which makes the window, while the desktop is held. A display that goes away
    // meanwhile can crash the graphics driver inside it (Mesa does not check what a dead X
    // server answers); that crash is caught here, and false comes back with the reason, so that
    // the start fails as without a display. Any other crash is left to end the process.
    bool makeWindow(const std::function<void()>& make, std::string& failure);

    // Takes the window; false when the desktop cannot be reached.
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

    // Asks the window manager to bring a window, this program's or another's, to the front
    // (restored if it was minimized); false when no desktop could be reached.
    static bool activate(unsigned long windowId);
    // A window's number as activate takes it, to be handed to another copy of the program.
    static unsigned long numberOf(sf::WindowHandle handle);

    // Takes over the desktop's errors for the whole process, once: an error about the attached
    // window (another program destroyed it) marks it gone rather than ending the program, and
    // a lost display runs `onLost` (which logs and shuts down whatever it can without it)
    // before the process ends with status 1, as it then must. Called before the window is
    // made, so that a display lost while it is being made is handled the same way.
    static void handleErrors(std::function<void()> onLost);
    // Whether the window was destroyed by another program since it was attached.
    bool isGone();
    // Whether the display has gone away; nothing may speak to it any more.
    static bool displayLost();

private:
    // The largest inside of the aspect that a room of that many pixels holds, on any desktop.
    static sf::Vector2u largestOfAspect(long roomAcross, long roomDown, sf::Vector2u aspect) {
        const long ax = static_cast<long>(aspect.x), ay = static_cast<long>(aspect.y);
        long across = roomAcross, down = roomAcross * ay / ax;
        if (down > roomDown) {
            down = roomDown;
            across = roomDown * ax / ay;
        }
        return sf::Vector2u(static_cast<unsigned>(across), static_cast<unsigned>(down));
    }

    struct System;
    std::unique_ptr<System> system;
};

} // namespace detail
} // namespace tb
