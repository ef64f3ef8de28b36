// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The desktop window: SFML draws the frame's glyphs with the game's font, in a window that the
// desktop's window manager sizes, and reports keys, mouse, focus and close as engine events.
// The display manager owns the backend; the backend owns the window, the font and the glyphs.
#pragma once

#include "DesktopWindow.h"
#include "KeyboardReader.h"

#include <thrimble/Backend.h>
#include <thrimble/sfml/FileStream.h>

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Glyph.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Vertex.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <array>
#include <memory>
#include <vector>

namespace tb {
namespace detail {

class SfmlBackend : public Backend {
public:
    SfmlBackend();
    ~SfmlBackend() override;

    const char* name() const override { return "sfml"; }
    bool open(const PictureShape& shape, const std::string& title, std::string& failure) override;
    void close() override;
    void present(const Picture& picture) override;
    bool pollEvent(InputEvent& event) override;
    bool readKeyboard(std::array<bool, keyCount>& held) override;
    bool hasFocus() const override;
    void setKeyRepeat(bool repeat) override;
    void toggleFullScreen() override;
    void setTitle(const std::string& title) override;
    bool setIcon(const WindowIcon& icon, std::string& failure) override;
    PictureArea pictureArea() const override;
    void refit() override;
    void setLostAction(std::function<void()> action) override;
    unsigned long windowNumber() const override;
    bool raiseWindow(unsigned long number) override;
    std::unique_ptr<AudioDevice> openAudio() override;

    // Renders the picture into the back buffer without showing it, so that a test may read the
    // back buffer before anything else is drawn over it.
    void render(const Picture& picture);

    // A window pixel, as SFML reports mouse positions, in the picture's pixels.
    Vector toPicturePixel(int x, int y) const;

    sf::RenderWindow* getWindow() const { return window.get(); }
    const sf::Font& getFont() const { return font; }

private:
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
    void queueMarks(const Picture& picture);
    void queueGlyph(sf::Vector2f pixel, const CachedGlyph& cached, sf::Color color);
    void queueFill(const Mark& mark);
    void drawQueued();
    bool queueMatchesShownFrame() const;
    bool translate(const sf::Event& from, InputEvent& to);

    PictureShape shape;
    std::unique_ptr<sf::RenderWindow> window;
    // The font reads its file as it draws, through a stream that must outlive it.
    FileStream fontStream;
    sf::Font font;
    sf::Color backgroundColor = sf::Color::Black;
    int characterSize = 24;
    // The picture's scale and top-left corner in the window, and the size its glyphs are drawn
    // at: the picture's character size scaled, so that small windows get glyphs rendered for
    // their size rather than large ones shrunk.
    float pictureScale = 1.0f;
    sf::Vector2f pictureCorner;
    int glyphSize = 24;
    bool focused = false;
    bool goneReported = false;
    // The icon asked for, kept for every window opened after.
    sf::Image shownIcon;
    bool hasIcon = false;
    DesktopWindow desktop;
    KeyboardReader keyboard;
    std::function<void()> lostAction;
    std::array<CachedGlyph, 256> glyphCache;
    sf::VertexArray queued{sf::Triangles};
    // The characters of the frame on screen, those rendered into the back buffer since, and
    // how many presents have found the same frame since it was shown: an unchanged frame is
    // not rendered and shown again (a software renderer spends most of a waiting start screen's
    // time on that), except now and then, so that a window uncovered by another gets its
    // picture back.
    std::vector<sf::Vertex> shownCharacters;
    std::vector<sf::Vertex> renderedCharacters;
    int unchangedPresents = 0;
    static constexpr int presentsBetweenRefreshes = 15;
};

// The engine's key for an SFML key code; Key::Undefined for keys the engine lacks.
Key translateKey(sf::Keyboard::Key key);
// The SFML colour that an engine colour is drawn in; codes outside 0 to 7 draw white.
sf::Color toSfmlColor(Color color);

} // namespace detail
} // namespace tb
