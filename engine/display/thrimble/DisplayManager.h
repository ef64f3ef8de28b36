// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Draws characters, one per cell of a 120 by 36 grid, in eight colours, on whatever shows the
// game: a desktop window, a terminal, a browser's page, or nothing at all (headless). The
// single instance owns the backend in use and the frame being drawn; the game loop shows each
// frame with swapBuffers. The grid is a 1536 by 1152 picture, shown at the largest size that
// fits undistorted, centred between bars.
#pragma once

#include <thrimble/Color.h>
#include <thrimble/Manager.h>
#include <thrimble/PictureArea.h>
#include <thrimble/Vector.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tb {

namespace detail {
class AudioDevice;
class Backend;
struct Picture;
struct WindowIcon;
} // namespace detail

// Where a string stands against the column it is drawn at.
enum class Alignment : int {
    Centred, // the middle character on the column (the default)
    Left,    // the first character on the column
    Right,   // the last character on the column
};

inline const std::string defaultWindowTitle = "Thrimble";
inline const std::string defaultFontFile = "Fonts/tb-AnonymousPro.ttf";
inline const Color defaultBackgroundColor = Color::Black;

class DisplayManager : public Manager {
public:
    static DisplayManager& getInstance();
    ~DisplayManager() override;

    // Opens the backend's picture (the desktop window unless another is chosen); -1 when it
    // could not open, with the reason in getFailureReason.
    int startUp() override;
    // Closes the picture, so that a later startUp opens a new one.
    void shutDown() override;

    // The backend that startUp opens: a name of getBackendNames, chosen before startUp. An
    // empty name takes the THRIMBLE_BACKEND environment variable's, or else the default.
    void setBackend(std::string name) { chosenBackend = std::move(name); }
    // The name startUp uses, as chosen, from the environment or the default.
    std::string getBackendName() const;
    // The names of the backends built in, the default first: "sfml, headless".
    static std::string getBackendNames();
    // Whether the chosen name is one of them.
    bool knowsBackend() const;

    // Draws one character in the cell at a world position; -1 without a picture.
    int drawCharacter(Vector worldPosition, char character, Color color);

    // Draws a string on one row, centred on the position's column; -1 without a picture.
    int drawString(Vector worldPosition, std::string text, Color color);
    // The same, standing on the column as `alignment` says.
    int drawString(Vector worldPosition, std::string text, Color color, Alignment alignment);

    // The world position of the cell that holds a picture pixel (as mouse events report them),
    // whole cells of 12 by 32 pixels counted from the view's corner; and the picture pixel of a
    // cell's top-left corner. Pixels outside the picture give cells outside the view.
    Vector pixelToCell(Vector picturePixel) const;
    Vector cellToPixel(Vector worldPosition) const;
    int getCellWidth() const { return cellWidth; }
    int getCellHeight() const { return cellHeight; }

    // Draws in a cell of the picture itself, not of the world: column 0 to 119 and row 0 to
    // 35 from the top-left, wherever the view stands, over everything the world's objects draw
    // in the frame, whenever in the pass it is called. A score or a HUD drawn so stays put
    // while the view scrolls. -1 without a picture; nothing is drawn outside the picture.
    int drawScreenCharacter(int column, int row, char character, Color color);
    // The same for a string on one row, its first character at the column unless `alignment`
    // says otherwise (as drawString places strings).
    int drawScreenString(int column, int row, std::string text, Color color,
                         Alignment alignment = Alignment::Left);

    // Fills whole cells from a world position with a colour, over what the frame drew there
    // before; -1 without a picture. A notice over moving things stays legible on it.
    int fillCells(Vector worldPosition, int columns, int rows, Color color);

    // The world position at the picture's top-left cell; the world manager hands it in
    // whenever its view moves, so that the display need not know the world.
    void setViewCorner(Vector corner);
    Vector getViewCorner() const { return viewCorner; }

    // Puts what was drawn in screen cells since the last swap over what the world drew; the game
    // loop does it after the world's objects have drawn, and swapBuffers does it for anything
    // drawn after that.
    void drawScreenLayer();
    // Shows what was drawn since the last swap, then starts the next frame from the background.
    void swapBuffers();

    // Places the picture in its window as the window's present size allows; the backend does
    // it whenever the window changes size.
    void fitPictureToWindow();
    // The picture's place in its window, in the window's pixels.
    PictureArea getPictureArea() const;
    // Asks for full screen, or back to the size and place before.
    void toggleFullScreen();
    // The window's title, where the backend shows one: before startUp for the window it opens,
    // after it for the window open now. defaultWindowTitle until a game sets its own.
    void setTitle(const std::string& title);
    std::string getTitle() const { return title; }
    // The window's icon, where the backend shows one (the desktop's window does): an image
    // file (PNG, BMP, TGA or JPEG; 32 to 256 pixels square suit window managers), or `width`
    // by `height` pixels of four bytes each (red, green, blue, alpha), row by row from the top.
    // Before startUp it is kept for the window that opens, after it shown at once. -1, with
    // the reason in the log, for a file that cannot be read or pixels that do not match their
    // size; the icon shown before stays.
    int setIcon(const std::string& imageFile);
    int setIcon(int width, int height, std::vector<std::uint8_t> rgbaPixels);
    // What to do, besides saying so, when the display goes away (a lost X server); the process
    // then ends with status 1. The game manager shuts everything down that needs no display.
    void setServerLostAction(std::function<void()> action);
    // Whether the picture has the keyboard's focus, as the backend last heard.
    bool hasFocus() const;
    // The window's number on the desktop, which a second copy of the program may raise with
    // raiseWindow; 0 where there is none.
    unsigned long getWindowNumber() const;
    bool raiseWindow(unsigned long number);

    int getCellsAcross() const { return cellsAcross; }
    int getCellsDown() const { return cellsDown; }
    int getPixelsAcross() const { return pixelsAcross; }
    int getPixelsDown() const { return pixelsDown; }
    int getCharacterSize() const { return characterSize; }

    // Why the last startUp opened nothing; empty after a start-up that opened its picture.
    std::string getFailureReason() const { return failureReason; }

    // The engine's own: the backend in use (null before startUp and after shutDown), the
    // frame drawn since the last swap, and the sound that goes with the chosen backend.
    detail::Backend* getBackend() const { return started ? backend.get() : nullptr; }
    detail::Picture& getPendingPicture();
    std::unique_ptr<detail::AudioDevice> openAudio();

private:
    DisplayManager();

    // The backend of the chosen name, made when first needed; false for a name not built in.
    bool makeChosenBackend();
    // Hands the icon to the open backend; -1 with the reason logged when it cannot read it.
    int showIcon();

    std::unique_ptr<detail::Backend> backend;
    std::unique_ptr<detail::Picture> picture;
    // Marks in picture cells, laid over the world's marks by drawScreenLayer.
    std::unique_ptr<detail::Picture> screenLayer;
    std::string title = defaultWindowTitle;
    std::unique_ptr<detail::WindowIcon> icon; // null until a game sets one
    std::string chosenBackend;
    std::string madeBackend; // the name `backend` was made for
    int pixelsAcross = 1536;
    int pixelsDown = 1152;
    int cellsAcross = 120;
    int cellsDown = 36;
    Vector viewCorner;
    // The view's corner in whole cells, as every drawing call subtracts it.
    float cornerColumn = 0;
    float cornerRow = 0;

    int cellWidth = pixelsAcross / cellsAcross;
    int cellHeight = pixelsDown / cellsDown;
    int characterSize = cellHeight > cellWidth ? 2 * cellWidth : 2 * cellHeight;
    std::string failureReason;
    std::function<void()> serverLostAction;
};

} // namespace tb
