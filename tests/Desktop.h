// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A desktop for the end-to-end tests: a window manager (openbox) on the test's own X server,
// driven by wmctrl and xdotool as a user's clicks would, and the whole screen read back. Each
// object owns the process it started and ends it when it goes.
#pragma once

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace e2e {

// openbox on the display named by DISPLAY, up and managing windows once constructed.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running() const { return ready; }

    // wmctrl with arguments for the window with the X id: -c closes, -a activates, ...
    static bool wmctrl(const std::string& windowId, const std::string& arguments);
    static bool maximize(const std::string& windowId);
    static bool resize(const std::string& windowId, int width, int height);
    static bool activate(const std::string& windowId);

private:
    pid_t pid = -1;
    bool ready = false;
};

// Another program's window that can take the focus from the game; closed when it goes.
class OtherWindow {
public:
    OtherWindow();
    ~OtherWindow();
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;

    const std::string& getId() const { return id; }

private:
    pid_t pid = -1;
    std::string id;
};

// The whole screen as it shows now, read as window captures are (no grab, a deadline); empty
// when it cannot be read.
sf::Image screenshot();

// The inside of a window (without the decorations) in screen pixels; empty when unknown.
sf::IntRect clientArea(const std::string& windowId);

// Where the game's 1536 by 1152 picture lies on the screen: its scale across and down.
struct PictureOnScreen {
    float left, top;
    float scaleAcross, scaleDown;

    // A rectangle of picture pixels on the screen.
    sf::FloatRect toScreen(sf::FloatRect picture) const;
};

// The picture placed by the start screen's yellow frame, searched for inside `area` of the
// screenshot; nothing when the frame is not there.
std::optional<PictureOnScreen> findStartScreen(const sf::Image& screen, sf::IntRect area);

// Whether the rectangle lies wholly inside the image.
bool wholly(const sf::Image& screen, sf::FloatRect rectangle);

// Cells of the picture in picture pixels: 12 by 32 each.
sf::FloatRect cellRect(int column, int row, int columns = 1, int rows = 1);
sf::IntRect toIntRect(sf::FloatRect rect);
// A rectangle as X geometry: WIDTHxHEIGHT+LEFT+TOP.
std::string describe(sf::IntRect rectangle);

// What a user sees of the start screen: the whole frame and its lines on the screen, undistorted.
struct Seen {
    sf::IntRect window;
    std::optional<PictureOnScreen> picture;
    std::string problem; // empty when all is well
};

// The start screen in the window as the screen shows it now: letterboxed, as large as the
// window holds it, centred, undistorted, wholly on the screen.
Seen lookAtStartScreen(const std::string& windowId);

// Waits for the window manager and the program to settle on a start screen shown whole.
Seen waitForWholeStartScreen(const std::string& windowId,
                             const std::function<bool(const Seen&)>& alsoWanted, double seconds);

} // namespace e2e
