// Owns the game's window and draws characters, one per cell of a 120 by 36 grid, in eight colours.
// The single instance owns the window, the font and the frame's queue of glyphs; the game loop
// shows each frame with swapBuffers. The grid is a 1536 by 1152 picture, shown in the window at
// the largest size that fits it undistorted, centred between black bars.
#pragma once

#include <thrimble/Color.h>
#include <thrimble/DesktopWindow.h>
#include <thrimble/Manager.h>
#include <thrimble/Vector.h>

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Glyph.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Vertex.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tb {

// Where a string stands against the column it is drawn at.
enum class Alignment : int {
    Centred, // the middle character on the column (the default)
    Left,    // the first character on the column
    Right,   // the last character on the column
};

inline const std::string defaultWindowTitle = "Thrimble";
inline const std::string defaultFontFile = "Fonts/tb-AnonymousPro.ttf";
inline const sf::Color defaultBackgroundColor = sf::Color::Black;

// The SFML colour that an engine colour is drawn in; codes outside 0 to 7 draw white.
sf::Color toSfmlColor(Color color);

class DisplayManager : public Manager {
public:
    static DisplayManager& getInstance();
    ~DisplayManager() override;

    // Opens the window and loads the font; -1 when no window could be made.
    int startUp() override;
    // Closes and releases the window, so that a later startUp opens a new one.
    void shutDown() override;

    // Draws one character in the cell at a world position; -1 without a window.
    int drawCharacter(Vector worldPosition, char character, Color color);

    // Draws a string on one row, centred on the position's column; -1 without a window.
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

    // Fills whole cells from a world position with a colour, over what the frame drew there
    // before; -1 without a window. A notice over moving things stays legible on it.
    int fillCells(Vector worldPosition, int columns, int rows, Color color);

    // The world position at the window's top-left cell; the world manager hands it in whenever
    // its view moves, so that the display need not know the world.
    void setViewCorner(Vector corner) { viewCorner = corner; }
    Vector getViewCorner() const { return viewCorner; }

    // Shows what was drawn since the last swap, then clears to the background colour.
    void swapBuffers();

    // Renders the characters drawn since the last swap into the back buffer without showing
    // them; swapBuffers does this first, and it lets the back buffer be read before display.
    void drawQueuedCharacters();

    // Places the picture in the window as its present size allows; the input manager calls it
    // whenever the window changes size.
    void fitPictureToWindow();
    // Where a window pixel lies in the picture's pixels; outside 0 to 1536 and 0 to 1152 on the
    // bars around the picture.
    Vector toPicturePixel(int x, int y) const;
    // The picture's place in the window, in window pixels.
    sf::FloatRect getPictureArea() const;
    // Asks the window manager for full screen, or back to the size and place before.
    void toggleFullScreen();
    // Whether another program destroyed the window; the input manager then ends the game as a
    // close request does.
    bool isWindowGone();
    // What to do, besides saying so, when the X server goes away; the process then ends with
    // status 1. The game manager shuts everything down that needs no server.
    void setServerLostAction(std::function<void()> action);

    int getCellsAcross() const { return cellsAcross; }
    int getCellsDown() const { return cellsDown; }
    int getPixelsAcross() const { return pixelsAcross; }
    int getPixelsDown() const { return pixelsDown; }
    int getCharacterSize() const { return characterSize; }
    sf::RenderWindow* getWindow() const { return window; }
    const sf::Font& getFont() const { return font; }

    // Why the last startUp opened no window; empty after a start-up that opened one.
    std::string getFailureReason() const { return failureReason; }

private:
    DisplayManager();

    // What sf::Text would put down for one byte: its glyph, or nothing for white space.
    struct CachedGlyph {
        bool known = false;
        bool hasQuad = false;
        sf::Glyph glyph;
    };

    void fitWindowToWorkArea();
    // The largest whole or half-number scale of the picture that the room holds.
    sf::Vector2u halfStepFit(sf::Vector2u room) const;
    sf::Vector2f toWindowPixel(sf::Vector2f picturePixel) const;
    const CachedGlyph& glyphFor(char character);
    bool queueMatchesShownFrame() const;
    void queueGlyph(sf::Vector2f pixel, const CachedGlyph& cached, sf::Color color);

    sf::Font font;
    sf::RenderWindow* window = nullptr;
    int pixelsAcross = 1536;
    int pixelsDown = 1152;
    int cellsAcross = 120;
    int cellsDown = 36;
    sf::Color backgroundColor = defaultBackgroundColor;
    Vector viewCorner;

    int cellWidth = pixelsAcross / cellsAcross;
    int cellHeight = pixelsDown / cellsDown;
    int characterSize = cellHeight > cellWidth ? 2 * cellWidth : 2 * cellHeight;
    // The picture's scale and top-left corner in the window, and the size its glyphs are drawn
    // at: the picture's character size scaled, so that small windows get glyphs rendered for
    // their size rather than large ones shrunk.
    float pictureScale = 1.0f;
    sf::Vector2f pictureCorner;
    int glyphSize = characterSize;
    DesktopWindow desktop;
    std::array<CachedGlyph, 256> glyphCache;
    sf::VertexArray queuedCharacters{sf::Triangles};
    // The characters of the frame on screen, those rendered into the back buffer since, and
    // how many swaps have found the same frame since it was shown: an unchanged frame is not
    // rendered and shown again (a software renderer spends most of a waiting start screen's
    // time on that), except now and then, so that a window uncovered by another gets its
    // picture back.
    std::vector<sf::Vertex> shownCharacters;
    std::vector<sf::Vertex> renderedCharacters;
    int unchangedSwaps = 0;
    static constexpr int swapsBetweenRefreshes = 15;
    std::string failureReason;
    std::function<void()> serverLostAction;
};

} // namespace tb
