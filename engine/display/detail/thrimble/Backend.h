// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// What the engine needs of a screen, a keyboard and a mouse, whatever shows the game: a desktop
// window, a terminal, a browser's canvas or nothing at all. The display manager owns the one
// backend in use; the input manager reads its events. Private to the engine: games choose a
// backend by name (GameManager::setBackend, THRIMBLE_BACKEND) and never see this interface.
#pragma once

#include <thrimble/Color.h>
#include <thrimble/Key.h>
#include <thrimble/PictureArea.h>
#include <thrimble/Vector.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tb {
namespace detail {

class AudioDevice;

// One thing drawn in a frame, in the order drawn: a glyph at a cell position that may be
// fractional (as an object between cells stands), or whole cells filled with a colour over what
// the frame drew there before. Positions count cells from the picture's top-left corner.
struct Mark {
    enum class Kind : unsigned char { Glyph, Fill };
    Kind kind = Kind::Glyph;
    char character = ' ';
    bool bold = true;
    Color color = Color::White;
    float column = 0;
    float row = 0;
    int columns = 1; // a fill's size in whole cells
    int rows = 1;
};

// A frame as the backend shows it: the marks over the background, on a grid of cells.
struct Picture {
    std::vector<Mark> marks;
    Color background = Color::Black;
    int cellsAcross = 120;
    int cellsDown = 36;
};

// The grid's shape as a backend opens it: its cells, each cell's pixels, and the picture's own
// pixels, which may reach past the last whole cell (1536 across for 120 cells of 12).
struct PictureShape {
    int cellsAcross = 120;
    int cellsDown = 36;
    int cellWidth = 12;
    int cellHeight = 32;
    int pixelsAcross = 1536;
    int pixelsDown = 1152;
    // The font the glyphs are drawn in, where a backend draws its own.
    std::string fontFile = "Fonts/tb-AnonymousPro.ttf";
};

// Something the player did, or the window's own news. Mouse positions are in the picture's
// pixels (outside 0 to the picture's size on the bars around it). A backend that cannot tell a
// field leaves its default: no modifier held, no text, no wheel.
struct InputEvent {
    enum class Type : unsigned char {
        KeyPressed,
        KeyReleased,
        MouseMoved,
        MousePressed,
        MouseReleased,
        FocusLost,
        FocusGained,
        Closed,      // the close button, or the terminal or page going away
        Resized,     // the backend has refitted the picture already
        Gone,        // the window was destroyed by another program: the game ends as on Closed
        TextEntered, // `text` was typed, as the keyboard's layout and Shift make it
        MouseWheel,  // the wheel turned by `wheelDelta` notches, away from the player positive
    };
    Type type = Type::Closed;
    Key key = Key::Undefined;
    bool alt = false;
    MouseButton button = MouseButton::Undefined;
    Vector pixel;
    // With `alt`, the modifiers held as a key went down or up.
    bool shift = false;
    bool control = false;
    // What a TextEntered event typed, in UTF-8: one character, or a few a backend took at once.
    std::string text;
    float wheelDelta = 0;
};

// A window's icon: an image file the backend reads (a PNG, say), or pixels given whole, four
// bytes (red, green, blue, alpha) each, row by row from the top-left.
struct WindowIcon {
    std::string file;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class Backend {
public:
    virtual ~Backend() = default;

    // The name it is chosen by ("sfml", "headless", ...).
    virtual const char* name() const = 0;

    // Opens the picture, titled where the backend can show a title; false with the reason in
    // `failure` when it cannot (no display, no terminal, no canvas).
    virtual bool open(const PictureShape& shape, const std::string& title,
                      std::string& failure) = 0;
    // Closes it, so that a later open starts afresh.
    virtual void close() = 0;

    // Shows the frame in place of the last one.
    virtual void present(const Picture& picture) = 0;

    // The next pending event; false when none is left for this pass.
    virtual bool pollEvent(InputEvent& event) = 0;
    // Reads which keys are held now from the system, where it can say; false where it cannot,
    // and then the held keys follow the events alone.
    virtual bool readKeyboard(std::array<bool, keyCount>& held) {
        (void)held;
        return false;
    }
    // Whether the picture has the keyboard's focus now.
    virtual bool hasFocus() const = 0;

    // Whether a held key sends presses again and again; the input manager turns it off while it
    // runs, since it keeps the held keys itself.
    virtual void setKeyRepeat(bool repeat) { (void)repeat; }

    virtual void toggleFullScreen() {}
    virtual void setTitle(const std::string& title) { (void)title; }
    // Shows the icon where the backend has a window to show it on; false, with the reason in
    // `failure`, when it cannot read the image. A backend without icons takes any and shows none.
    virtual bool setIcon(const WindowIcon& icon, std::string& failure) {
        (void)icon;
        (void)failure;
        return true;
    }
    // Where the picture stands in the window; the picture's own size where nothing scales it.
    virtual PictureArea pictureArea() const = 0;
    // Refits the picture to the window's present size.
    virtual void refit() {}
    // What to do, besides saying so, when the connection to the display is lost for good and the
    // process must end at once: the game manager shuts down whatever needs no display.
    virtual void setLostAction(std::function<void()> action) { (void)action; }
    // The window's number on its desktop, which another copy of the program may raise; 0
    // where there is no such window.
    virtual unsigned long windowNumber() const { return 0; }
    // Brings a window of that number (another copy's) to the front, restored if minimized;
    // false where the backend cannot.
    virtual bool raiseWindow(unsigned long number) {
        (void)number;
        return false;
    }

    // The sound that goes with this backend; null plays nothing.
    virtual std::unique_ptr<AudioDevice> openAudio() = 0;

    // Sleeps out the rest of a frame of `milliseconds` after a pass; a backend that runs as fast
    // as asked returns at once.
    virtual void pace(int milliseconds);

    // Calls `pass` once a frame until it returns false. The default loops here, pacing each
    // frame; a backend whose host owns the loop (a browser's animation frames) hands it over.
    virtual void runPasses(const std::function<bool()>& pass, int milliseconds);
};

// Each backend is a folder engine/backends/NAME with its sources, an optional thrimble/ folder
// of public headers, and a backend.cmake that links what it needs to thrimble_backend_NAME and
// appends to THRIMBLE_BACKEND_LIBRARIES what a program linking the engine must link; the build
// makes its entry in the table below from the factory tb::detail::makeNameBackend().
// One backend built into the engine: its name and how to make it.
struct BackendEntry {
    const char* name;
    std::unique_ptr<Backend> (*make)();
};

// Every backend built in, the default first; the build writes the table (BackendTable.cpp).
const std::vector<BackendEntry>& builtInBackends();
// The names of the built-in backends, as "sfml, headless": for the line that refuses a name.
std::string backendNames();
// The backend of that name, or null.
std::unique_ptr<Backend> makeBackend(const std::string& name);

} // namespace detail
} // namespace tb
