// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "SfmlBackend.h"

#include <thrimble/AudioDevice.h>
#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>
#include <SFML/System/Utf.hpp>
#include <SFML/Window/Event.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <thread>

namespace tb {
namespace detail {

sf::Color toSfmlColor(Color color) {
    switch (color) {
    case Color::Black:
        return sf::Color::Black;
    case Color::Red:
        return sf::Color::Red;
    case Color::Green:
        return sf::Color::Green;
    case Color::Yellow:
        return sf::Color::Yellow;
    case Color::Blue:
        return sf::Color::Blue;
    case Color::Magenta:
        return sf::Color::Magenta;
    case Color::Cyan:
        return sf::Color::Cyan;
    default:
        return sf::Color::White;
    }
}

std::unique_ptr<AudioDevice> makeSfmlAudio();

namespace {

// Mesa's software renderer takes about 0.4 GB of address space and some 130 MB more for each
// of its threads (stacks and heaps), and does not survive an allocation that fails while it
// starts (it frees twice, hangs or crashes); under a tighter limit (`ulimit -v`) no window is
// tried. Why not, or empty when there is room.
std::string addressSpaceShortage() {
    const char* setting = std::getenv("LP_NUM_THREADS");
    const unsigned long long threads = setting ? std::strtoull(setting, nullptr, 10) : 8;
    const unsigned long long megabytes = 384 + 128 * std::min(threads, 64ull);
    if (Platform::addressSpaceLeft(megabytes << 20))
        return "";
    return "out of memory: less than " + std::to_string(megabytes) +
           " MB of address space is left for the window's renderer";
}

} // namespace

Key translateKey(sf::Keyboard::Key key) {
    using K = sf::Keyboard;
    if (key >= K::A && key <= K::Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (key - K::A));
    if (key == K::Num0)
        return Key::Num0;
    if (key >= K::Num1 && key <= K::Num9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (key - K::Num1));
    if (key >= K::Numpad0 && key <= K::Numpad9)
        return static_cast<Key>(static_cast<int>(Key::Numpad0) + (key - K::Numpad0));
    if (key >= K::F1 && key <= K::F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (key - K::F1));
    switch (key) {
    case K::Escape:
        return Key::Escape;
    case K::LControl:
        return Key::LeftControl;
    case K::LShift:
        return Key::LeftShift;
    case K::RControl:
        return Key::RightControl;
    case K::RShift:
        return Key::RightShift;
    case K::Comma:
        return Key::Comma;
    case K::Period:
        return Key::Period;
    case K::Slash:
        return Key::Slash;
    case K::Tilde:
        return Key::Grave;
    case K::Equal:
        return Key::Equal;
    case K::Hyphen:
        return Key::Hyphen;
    case K::Space:
        return Key::Space;
    case K::Enter:
        return Key::Enter;
    case K::Tab:
        return Key::Tab;
    case K::Left:
        return Key::Left;
    case K::Right:
        return Key::Right;
    case K::Up:
        return Key::Up;
    case K::Down:
        return Key::Down;
    case K::Pause:
        return Key::Pause;
    case K::Backspace:
        return Key::Backspace;
    case K::Delete:
        return Key::Delete;
    case K::Add:
        return Key::NumpadPlus;
    case K::Subtract:
        return Key::NumpadMinus;
    case K::Multiply:
        return Key::NumpadMultiply;
    case K::Divide:
        return Key::NumpadDivide;
    case K::Home:
        return Key::Home;
    case K::End:
        return Key::End;
    case K::PageUp:
        return Key::PageUp;
    case K::PageDown:
        return Key::PageDown;
    case K::Insert:
        return Key::Insert;
    default:
        return Key::Undefined;
    }
}

namespace {

// A code point in UTF-8; empty for one that is none (a surrogate, or past U+10FFFF).
std::string toUtf8(sf::Uint32 codePoint) {
    if (codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
        return "";
    std::string text;
    sf::Utf8::encode(codePoint, std::back_inserter(text));
    return text;
}

MouseButton translateButton(sf::Mouse::Button button) {
    switch (button) {
    case sf::Mouse::Left:
        return MouseButton::Left;
    case sf::Mouse::Right:
        return MouseButton::Right;
    case sf::Mouse::Middle:
        return MouseButton::Middle;
    default:
        return MouseButton::Undefined;
    }
}

} // namespace

SfmlBackend::SfmlBackend() = default;

SfmlBackend::~SfmlBackend() {
    close();
}

bool SfmlBackend::open(const PictureShape& pictureShape, const std::string& title,
                       std::string& failure) {
    if (window)
        return true;
    shape = pictureShape;
    characterSize = shape.cellHeight > shape.cellWidth ? 2 * shape.cellWidth : 2 * shape.cellHeight;
    glyphSize = characterSize;
    // SFML aborts the whole process when it cannot reach the desktop, so ask first.
    desktop.holdDesktop(failure);
    // Mesa's software renderer spreads each frame over a thread per core; with many cores the
    // hand-offs of these small frames now and then make a pass overrun its frame. Eight
    // threads at most keep the passes evenly spaced and still share the rasterising. A user's
    // own setting stands, and hardware drivers ignore it.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    Platform::setDefaultEnvironment("LP_NUM_THREADS", std::to_string(std::min(8u, cores)).c_str());
    if (failure.empty())
        failure = addressSpaceShortage();
    if (!failure.empty()) {
        desktop.releaseDesktop();
        return false;
    }
    // From here on, an X error (the window destroyed by another program) or a lost server ends
    // the game in order, rather than Xlib ending the process mid-frame: while the window is
    // made too.
    DesktopWindow::handleErrors(lostAction);
    // A driver without vertical sync says so through SFML whenever the window sets it, as
    // its constructor does too; nothing a player could act on.
    std::streambuf* const reports = sf::err().rdbuf(nullptr);
    const bool made = desktop.makeWindow(
        [&] {
            window = std::make_unique<sf::RenderWindow>(
                sf::VideoMode(static_cast<unsigned>(shape.pixelsAcross),
                              static_cast<unsigned>(shape.pixelsDown), 32),
                sf::String::fromUtf8(title.begin(), title.end()), sf::Style::Default);
        },
        failure);
    if (!made) {
        sf::err().rdbuf(reports);
        // The half-made window would speak to the server as it went.
        static_cast<void>(window.release());
        return false;
    }
    window->setMouseCursorVisible(false);
    window->setVerticalSyncEnabled(true);
    if (hasIcon)
        window->setIcon(shownIcon.getSize().x, shownIcon.getSize().y, shownIcon.getPixelsPtr());
    sf::err().rdbuf(reports);
    // A new window's back buffer holds whatever the driver left there; the first frame
    // should start from the background like every later one.
    window->clear(backgroundColor);
    desktop.releaseDesktop();
    desktop.attach(window->getSystemHandle());
    fitWindowToWorkArea();
    // Asked once; the window's focus events keep it true from here on.
    focused = window->hasFocus();
    if (!keyboard.open())
        LogManager::getInstance().writeLog(10, "Input manager cannot read the keyboard's state\n");
    glyphCache = {};
    // The font library's own report is replaced by one line that says what follows.
    std::streambuf* const fontLibraryReports = sf::err().rdbuf(nullptr);
    // By its UTF-8 path, as the program's folder may be named outside the ANSI code page.
    const bool fontLoaded = fontStream.open(shape.fontFile) && font.loadFromStream(fontStream);
    sf::err().rdbuf(fontLibraryReports);
    if (!fontLoaded) {
        LogManager::getInstance().writeLog(10, "FAILED TO PROPERLY LOAD DEFAULT FONT\n");
        std::fprintf(stderr,
                     "%s: the font %s could not be loaded: every character is drawn as a dot\n",
                     Platform::programName(), shape.fontFile.c_str());
    }
    refit();
    return true;
}

void SfmlBackend::close() {
    queued.clear();
    // A window opened later has shown nothing yet.
    shownCharacters.clear();
    renderedCharacters.clear();
    unchangedPresents = 0;
    goneReported = false;
    keyboard.close();
    // Without a server, the window cannot be closed or even freed: that would speak to it.
    if (window && DesktopWindow::displayLost())
        static_cast<void>(window.release());
    if (window)
        window->close();
    window.reset();
    desktop.detach();
    pictureScale = 1.0f;
    pictureCorner = sf::Vector2f();
    glyphSize = characterSize;
    focused = false;
}

void SfmlBackend::fitWindowToWorkArea() {
    // A screen too small for the picture gets the largest window of its aspect that the work
    // area holds; a larger one the largest whole or half-number scale of the picture that fits,
    // so that each glyph is drawn at a size of its own rather than stretched. Either way the
    // window stands in the middle of the work area.
    const sf::Vector2u picture(static_cast<unsigned>(shape.pixelsAcross),
                               static_cast<unsigned>(shape.pixelsDown));
    sf::Vector2u fit;
    sf::Vector2i framePosition;
    // Half the picture is the smallest at which every glyph still reads (12 pixel glyphs); a
    // screen that cannot even hold that keeps the window's own largest fit.
    sf::Vector2u smallest(picture.x / 2, picture.y / 2);
    if (!desktop.largestFit(picture, fit, framePosition)) {
        desktop.setSizeHints(picture, smallest);
        return;
    }
    if (fit.x < smallest.x || fit.y < smallest.y)
        smallest = fit;
    desktop.setSizeHints(picture, smallest);
    const sf::Vector2u size = fit.x >= picture.x && fit.y >= picture.y ? halfStepFit(fit) : fit;
    if (size == window->getSize())
        return;
    window->setSize(size);
    // The smaller window about the same middle as the fit; the scale never exceeds the fit.
    window->setPosition(framePosition + sf::Vector2i(static_cast<int>(fit.x - size.x) / 2,
                                                     static_cast<int>(fit.y - size.y) / 2));
}

sf::Vector2u SfmlBackend::halfStepFit(sf::Vector2u room) const {
    const unsigned across = static_cast<unsigned>(shape.pixelsAcross);
    const unsigned down = static_cast<unsigned>(shape.pixelsDown);
    const unsigned halves = std::min(2 * room.x / across, 2 * room.y / down);
    return sf::Vector2u(across * halves / 2, down * halves / 2);
}

void SfmlBackend::refit() {
    if (!window)
        return;
    const sf::Vector2u size = window->getSize();
    const float across = static_cast<float>(size.x), down = static_cast<float>(size.y);
    const float pixelsAcross = static_cast<float>(shape.pixelsAcross);
    const float pixelsDown = static_cast<float>(shape.pixelsDown);
    const float scale = std::min(across / pixelsAcross, down / pixelsDown);
    // Whole pixels for the corner, so that an unscaled picture stays on the pixel grid.
    pictureCorner = sf::Vector2f(std::floor((across - scale * pixelsAcross) / 2),
                                 std::floor((down - scale * pixelsDown) / 2));
    pictureScale = scale;
    const int scaledSize = std::max(1, static_cast<int>(std::lround(characterSize * scale)));
    if (scaledSize != glyphSize)
        glyphCache = {};
    glyphSize = scaledSize;
    // One window pixel for one unit of drawing, whatever size the window had when it opened.
    window->setView(sf::View(sf::FloatRect(0, 0, across, down)));
    // The bars and the picture all have to be drawn again at the new size.
    queued.clear();
    shownCharacters.clear();
    renderedCharacters.clear();
    unchangedPresents = 0;
    window->clear(backgroundColor);
}

Vector SfmlBackend::toPicturePixel(int x, int y) const {
    return Vector((static_cast<float>(x) - pictureCorner.x) / pictureScale,
                  (static_cast<float>(y) - pictureCorner.y) / pictureScale);
}

PictureArea SfmlBackend::pictureArea() const {
    return PictureArea{pictureCorner.x, pictureCorner.y, pictureScale * shape.pixelsAcross,
                       pictureScale * shape.pixelsDown};
}

void SfmlBackend::setKeyRepeat(bool repeat) {
    if (window)
        window->setKeyRepeatEnabled(repeat);
}

void SfmlBackend::toggleFullScreen() {
    desktop.toggleFullScreen();
}

void SfmlBackend::setTitle(const std::string& title) {
    if (window)
        window->setTitle(sf::String::fromUtf8(title.begin(), title.end()));
}

bool SfmlBackend::setIcon(const WindowIcon& icon, std::string& failure) {
    sf::Image image;
    if (!icon.file.empty()) {
        // The image library's own report is replaced by the caller's one line.
        std::streambuf* const reports = sf::err().rdbuf(nullptr);
        FileStream file;
        const bool loaded = file.open(icon.file) && image.loadFromStream(file);
        sf::err().rdbuf(reports);
        if (!loaded) {
            failure = "\"" + icon.file + "\" is no image that can be read (PNG, BMP, TGA or JPEG)";
            return false;
        }
    } else {
        image.create(static_cast<unsigned>(icon.width), static_cast<unsigned>(icon.height),
                     icon.rgba.data());
    }
    shownIcon = image;
    hasIcon = true;
    if (window)
        window->setIcon(image.getSize().x, image.getSize().y, image.getPixelsPtr());
    return true;
}

void SfmlBackend::setLostAction(std::function<void()> action) {
    lostAction = std::move(action);
    if (window)
        DesktopWindow::handleErrors(lostAction);
}

unsigned long SfmlBackend::windowNumber() const {
    return window ? DesktopWindow::numberOf(window->getSystemHandle()) : 0;
}

bool SfmlBackend::raiseWindow(unsigned long number) {
    return number != 0 && DesktopWindow::activate(number);
}

std::unique_ptr<AudioDevice> SfmlBackend::openAudio() {
    return makeSfmlAudio();
}

bool SfmlBackend::hasFocus() const {
    return window && focused;
}

bool SfmlBackend::readKeyboard(std::array<bool, keyCount>& held) {
    return keyboard.read(held);
}

sf::Vector2f SfmlBackend::toWindowPixel(sf::Vector2f picturePixel) const {
    const sf::Vector2f at = pictureCorner + picturePixel * pictureScale;
    // A scaled glyph is put on whole pixels: between them the rasteriser would blur it.
    if (pictureScale == 1.0f)
        return at;
    return sf::Vector2f(std::round(at.x), std::round(at.y));
}

const SfmlBackend::CachedGlyph& SfmlBackend::glyphFor(char character) {
    CachedGlyph& cached = glyphCache[static_cast<unsigned char>(character)];
    if (cached.known)
        return cached;
    // The same conversion, and the same characters left without a quad, as sf::Text applies to
    // a one-character string, so that the queued quad is the one sf::Text would draw. Other
    // characters with an empty glyph still get sf::Text's small quad, as there.
    const sf::Uint32 codePoint = sf::String(character)[0];
    cached.known = true;
    cached.hasQuad =
        codePoint != U' ' && codePoint != U'\t' && codePoint != U'\n' && codePoint != U'\r';
    if (cached.hasQuad)
        cached.glyph = font.getGlyph(codePoint, glyphSize, true);
    return cached;
}

void SfmlBackend::queueGlyph(sf::Vector2f pixel, const CachedGlyph& cached, sf::Color color) {
    // sf::Text grows each glyph's quad and texture rectangle by one pixel on every side and
    // puts the pen's baseline one character size below the text's position.
    const float padding = 1.0f;
    const sf::FloatRect& bounds = cached.glyph.bounds;
    const sf::IntRect& texture = cached.glyph.textureRect;
    const float baseline = static_cast<float>(glyphSize);
    const float left = pixel.x + (bounds.left - padding);
    const float right = pixel.x + (bounds.left + bounds.width + padding);
    const float top = pixel.y + (baseline + (bounds.top - padding));
    const float bottom = pixel.y + (baseline + (bounds.top + bounds.height + padding));
    const float u1 = static_cast<float>(texture.left) - padding;
    const float v1 = static_cast<float>(texture.top) - padding;
    const float u2 = static_cast<float>(texture.left + texture.width) + padding;
    const float v2 = static_cast<float>(texture.top + texture.height) + padding;
    queued.append(sf::Vertex({left, top}, color, {u1, v1}));
    queued.append(sf::Vertex({right, top}, color, {u2, v1}));
    queued.append(sf::Vertex({left, bottom}, color, {u1, v2}));
    queued.append(sf::Vertex({left, bottom}, color, {u1, v2}));
    queued.append(sf::Vertex({right, top}, color, {u2, v1}));
    queued.append(sf::Vertex({right, bottom}, color, {u2, v2}));
}

void SfmlBackend::queueFill(const Mark& mark) {
    const float pixelX = mark.column * shape.cellWidth;
    const float pixelY = mark.row * shape.cellHeight;
    const sf::Vector2f topLeft = toWindowPixel({pixelX, pixelY});
    const sf::Vector2f bottomRight =
        toWindowPixel({pixelX + static_cast<float>(mark.columns * shape.cellWidth),
                       pixelY + static_cast<float>(mark.rows * shape.cellHeight)});
    // Every page of SFML's font texture keeps a white texel at (1, 1), which sf::Text's
    // underlines use; coloured, it fills the quad in the glyphs' own draw call.
    const sf::Vector2f white(1, 1);
    const sf::Color fill = toSfmlColor(mark.color);
    queued.append(sf::Vertex(topLeft, fill, white));
    queued.append(sf::Vertex({bottomRight.x, topLeft.y}, fill, white));
    queued.append(sf::Vertex({topLeft.x, bottomRight.y}, fill, white));
    queued.append(sf::Vertex({topLeft.x, bottomRight.y}, fill, white));
    queued.append(sf::Vertex({bottomRight.x, topLeft.y}, fill, white));
    queued.append(sf::Vertex(bottomRight, fill, white));
}

void SfmlBackend::queueMarks(const Picture& picture) {
    backgroundColor = toSfmlColor(picture.background);
    for (const Mark& mark : picture.marks) {
        if (mark.kind == Mark::Kind::Fill) {
            queueFill(mark);
            continue;
        }
        const CachedGlyph& cached = glyphFor(mark.character);
        if (!cached.hasQuad)
            continue;
        const sf::Vector2f pixel(mark.column * shape.cellWidth, mark.row * shape.cellHeight);
        queueGlyph(toWindowPixel(pixel), cached, toSfmlColor(mark.color));
    }
}

void SfmlBackend::drawQueued() {
    if (!window || queued.getVertexCount() == 0)
        return;
    // Taken only now: the frame's new glyphs may have grown the page and replaced its texture.
    sf::RenderStates states;
    states.texture = &font.getTexture(glyphSize);
    window->draw(queued, states);
    const sf::Vertex* first = &queued[0];
    renderedCharacters.insert(renderedCharacters.end(), first, first + queued.getVertexCount());
    queued.clear();
}

void SfmlBackend::render(const Picture& picture) {
    if (!window)
        return;
    queueMarks(picture);
    drawQueued();
}

bool SfmlBackend::queueMatchesShownFrame() const {
    const std::size_t count = queued.getVertexCount();
    if (!renderedCharacters.empty() || count != shownCharacters.size())
        return false;
    return count == 0 ||
           std::memcmp(&queued[0], shownCharacters.data(), count * sizeof(sf::Vertex)) == 0;
}

void SfmlBackend::present(const Picture& picture) {
    // A destroyed window has nothing left to show a frame in.
    if (!window || desktop.isGone())
        return;
    queueMarks(picture);
    if (queueMatchesShownFrame() && unchangedPresents < presentsBetweenRefreshes) {
        // The window already shows this frame, and the back buffer is still clear.
        ++unchangedPresents;
        queued.clear();
        return;
    }
    unchangedPresents = 0;
    drawQueued();
    shownCharacters.swap(renderedCharacters);
    renderedCharacters.clear();
    window->display();
    window->clear(backgroundColor);
}

bool SfmlBackend::translate(const sf::Event& from, InputEvent& to) {
    using Type = InputEvent::Type;
    to = InputEvent{};
    switch (from.type) {
    case sf::Event::Closed:
        to.type = Type::Closed;
        return true;
    case sf::Event::Resized:
        refit();
        to.type = Type::Resized;
        return true;
    case sf::Event::LostFocus:
        focused = false;
        to.type = Type::FocusLost;
        return true;
    case sf::Event::GainedFocus:
        focused = true;
        to.type = Type::FocusGained;
        return true;
    case sf::Event::KeyPressed:
    case sf::Event::KeyReleased:
        to.type = from.type == sf::Event::KeyPressed ? Type::KeyPressed : Type::KeyReleased;
        to.key = translateKey(from.key.code);
        to.alt = from.key.alt;
        to.shift = from.key.shift;
        to.control = from.key.control;
        return true;
    case sf::Event::TextEntered:
        // Control characters come with their keys (Backspace, Enter, Tab, Escape, Control+C):
        // typed text is what a name entry would show.
        if (from.text.unicode < 0x20 || (from.text.unicode >= 0x7f && from.text.unicode < 0xa0))
            return false;
        to.type = Type::TextEntered;
        to.text = toUtf8(from.text.unicode);
        return !to.text.empty();
    case sf::Event::MouseWheelScrolled:
        // A sideways wheel or touchpad swipe has no action of its own.
        if (from.mouseWheelScroll.wheel != sf::Mouse::VerticalWheel)
            return false;
        to.type = Type::MouseWheel;
        to.wheelDelta = from.mouseWheelScroll.delta;
        to.pixel = toPicturePixel(from.mouseWheelScroll.x, from.mouseWheelScroll.y);
        return true;
    case sf::Event::MouseButtonPressed:
    case sf::Event::MouseButtonReleased:
        to.type =
            from.type == sf::Event::MouseButtonPressed ? Type::MousePressed : Type::MouseReleased;
        to.button = translateButton(from.mouseButton.button);
        to.pixel = toPicturePixel(from.mouseButton.x, from.mouseButton.y);
        return true;
    case sf::Event::MouseMoved:
        to.type = Type::MouseMoved;
        to.pixel = toPicturePixel(from.mouseMove.x, from.mouseMove.y);
        return true;
    default:
        return false;
    }
}

bool SfmlBackend::pollEvent(InputEvent& event) {
    if (!window)
        return false;
    // A window destroyed by another program ends the game as its close request would.
    if (desktop.isGone()) {
        if (goneReported)
            return false;
        goneReported = true;
        event = InputEvent{};
        event.type = InputEvent::Type::Gone;
        return true;
    }
    sf::Event raw;
    while (window->pollEvent(raw)) {
        if (translate(raw, event))
            return true;
    }
    return false;
}

std::unique_ptr<Backend> makeSfmlBackend() {
    return std::make_unique<SfmlBackend>();
}

} // namespace detail
} // namespace tb
