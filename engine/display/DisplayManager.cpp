#include <thrimble/DisplayManager.h>

#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>

#include <SFML/System/Err.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

// Last, since Xlib defines macros (None, Bool, Status) that clash with names in SFML's headers.
#include <X11/Xlib.h>

namespace tb {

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

// Why no X display could be opened.
std::string noDisplayReason() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return "cannot open X display: DISPLAY is not set";
    return std::string("cannot open X display ") + name;
}

} // namespace

DisplayManager::DisplayManager() = default;

DisplayManager::~DisplayManager() {
    delete window;
}

DisplayManager& DisplayManager::getInstance() {
    static DisplayManager instance;
    return instance;
}

int DisplayManager::startUp() {
    if (window)
        return 0;
    LogManager& log = LogManager::getInstance();
    // SFML aborts the whole process when it cannot reach the X server, so ask first. The asking
    // connection stays open until SFML has its own: an X server resets when its last client
    // leaves, and refuses the connections that come during the reset.
    Display* probe = XOpenDisplay(nullptr);
    failureReason = probe ? "" : noDisplayReason();
    // Mesa's software renderer spreads each frame over a thread per core; with many cores the
    // hand-offs of these small frames now and then make a pass overrun its frame. Eight
    // threads at most keep the passes evenly spaced and still share the rasterising. A user's
    // own setting stands, and hardware drivers ignore it.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    setenv("LP_NUM_THREADS", std::to_string(std::min(8u, cores)).c_str(), 0);
    if (failureReason.empty())
        failureReason = addressSpaceShortage();
    if (!failureReason.empty() && probe) {
        XCloseDisplay(probe);
        probe = nullptr;
    }
    if (failureReason.empty()) {
        // A driver without vertical sync says so through SFML whenever the window sets it, as
        // its constructor does too; nothing a player could act on.
        std::streambuf* const reports = sf::err().rdbuf(nullptr);
        window = new sf::RenderWindow(sf::VideoMode(pixelsAcross, pixelsDown, 32),
                                      sf::String(defaultWindowTitle), sf::Style::Default);
        window->setMouseCursorVisible(false);
        window->setVerticalSyncEnabled(true);
        sf::err().rdbuf(reports);
        // A new window's back buffer holds whatever the driver left there; the first frame
        // should start from the background like every later one.
        window->clear(backgroundColor);
        XCloseDisplay(probe);
        desktop.attach(window->getSystemHandle());
        // From here on, an X error (the window destroyed by another program) or a lost server
        // ends the game in order, rather than Xlib ending the process mid-frame.
        DesktopWindow::handleErrors(serverLostAction);
        fitWindowToWorkArea();
    }
    glyphCache = {};
    // The font library's own report is replaced by one line that says what follows.
    std::streambuf* const fontLibraryReports = sf::err().rdbuf(nullptr);
    const bool fontLoaded = font.loadFromFile(defaultFontFile);
    sf::err().rdbuf(fontLibraryReports);
    // Without a window the missing window is the one thing to say.
    if (!fontLoaded)
        log.writeLog(10, "FAILED TO PROPERLY LOAD DEFAULT FONT\n");
    if (!fontLoaded && window) {
        std::fprintf(stderr,
                     "%s: the font %s could not be loaded: every character is drawn as a dot\n",
                     Platform::programName(), defaultFontFile.c_str());
    }
    if (!window) {
        log.writeLog(10, "DISPLAY MANAGER FAILED TO OPEN WINDOW\n");
        return -1;
    }
    fitPictureToWindow();
    started = true;
    log.writeLog(1, "Display manager started successfully\n");
    return 0;
}

void DisplayManager::shutDown() {
    started = false;
    queuedCharacters.clear();
    // A window opened later has shown nothing yet.
    shownCharacters.clear();
    renderedCharacters.clear();
    unchangedSwaps = 0;
    // Without a server, the window cannot be closed or even freed: that would speak to it.
    if (window && !DesktopWindow::serverLost()) {
        window->close();
        delete window;
    }
    window = nullptr;
    desktop.detach();
    pictureScale = 1.0f;
    pictureCorner = sf::Vector2f();
    glyphSize = characterSize;
    LogManager::getInstance().writeLog(0, "Display manager shutdown\n");
}

void DisplayManager::fitWindowToWorkArea() {
    // A screen too small for the picture gets the largest window of its aspect that the work
    // area holds; a larger one the largest whole or half-number scale of the picture that fits,
    // so that each glyph is drawn at a size of its own rather than stretched. Either way the
    // window stands in the middle of the work area.
    const sf::Vector2u picture(pixelsAcross, pixelsDown);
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

sf::Vector2u DisplayManager::halfStepFit(sf::Vector2u room) const {
    const unsigned halves = std::min(2 * room.x / pixelsAcross, 2 * room.y / pixelsDown);
    return sf::Vector2u(pixelsAcross * halves / 2, pixelsDown * halves / 2);
}

void DisplayManager::fitPictureToWindow() {
    if (!window)
        return;
    const sf::Vector2u size = window->getSize();
    const float across = static_cast<float>(size.x), down = static_cast<float>(size.y);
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
    queuedCharacters.clear();
    shownCharacters.clear();
    renderedCharacters.clear();
    unchangedSwaps = 0;
    window->clear(backgroundColor);
}

Vector DisplayManager::toPicturePixel(int x, int y) const {
    return Vector((static_cast<float>(x) - pictureCorner.x) / pictureScale,
                  (static_cast<float>(y) - pictureCorner.y) / pictureScale);
}

Vector DisplayManager::pixelToCell(Vector picturePixel) const {
    return Vector(std::floor(picturePixel.x / cellWidth) + static_cast<int>(viewCorner.x),
                  std::floor(picturePixel.y / cellHeight) + static_cast<int>(viewCorner.y));
}

Vector DisplayManager::cellToPixel(Vector worldPosition) const {
    // The same arithmetic as drawCharacter's, so that a cell's pixel is where its glyph stands.
    return Vector((worldPosition.x - static_cast<int>(viewCorner.x)) * cellWidth,
                  (worldPosition.y - static_cast<int>(viewCorner.y)) * cellHeight);
}

sf::FloatRect DisplayManager::getPictureArea() const {
    return sf::FloatRect(pictureCorner.x, pictureCorner.y, pictureScale * pixelsAcross,
                         pictureScale * pixelsDown);
}

void DisplayManager::toggleFullScreen() {
    desktop.toggleFullScreen();
}

bool DisplayManager::isWindowGone() {
    return window && desktop.isGone();
}

void DisplayManager::setServerLostAction(std::function<void()> action) {
    serverLostAction = std::move(action);
    if (window)
        DesktopWindow::handleErrors(serverLostAction);
}

sf::Vector2f DisplayManager::toWindowPixel(sf::Vector2f picturePixel) const {
    const sf::Vector2f at = pictureCorner + picturePixel * pictureScale;
    // A scaled glyph is put on whole pixels: between them the rasteriser would blur it.
    if (pictureScale == 1.0f)
        return at;
    return sf::Vector2f(std::round(at.x), std::round(at.y));
}

const DisplayManager::CachedGlyph& DisplayManager::glyphFor(char character) {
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

void DisplayManager::queueGlyph(sf::Vector2f pixel, const CachedGlyph& cached, sf::Color color) {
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
    queuedCharacters.append(sf::Vertex({left, top}, color, {u1, v1}));
    queuedCharacters.append(sf::Vertex({right, top}, color, {u2, v1}));
    queuedCharacters.append(sf::Vertex({left, bottom}, color, {u1, v2}));
    queuedCharacters.append(sf::Vertex({left, bottom}, color, {u1, v2}));
    queuedCharacters.append(sf::Vertex({right, top}, color, {u2, v1}));
    queuedCharacters.append(sf::Vertex({right, bottom}, color, {u2, v2}));
}

int DisplayManager::drawCharacter(Vector worldPosition, char character, Color color) {
    if (!window)
        return -1;
    const float pixelX = (worldPosition.x - static_cast<int>(viewCorner.x)) * cellWidth;
    const float pixelY = (worldPosition.y - static_cast<int>(viewCorner.y)) * cellHeight;
    const CachedGlyph& cached = glyphFor(character);
    if (cached.hasQuad)
        queueGlyph(toWindowPixel({pixelX, pixelY}), cached, toSfmlColor(color));
    return 0;
}

int DisplayManager::fillCells(Vector worldPosition, int columns, int rows, Color color) {
    if (!window)
        return -1;
    const float pixelX = (worldPosition.x - static_cast<int>(viewCorner.x)) * cellWidth;
    const float pixelY = (worldPosition.y - static_cast<int>(viewCorner.y)) * cellHeight;
    const sf::Vector2f topLeft = toWindowPixel({pixelX, pixelY});
    const sf::Vector2f bottomRight =
        toWindowPixel({pixelX + static_cast<float>(columns * cellWidth),
                       pixelY + static_cast<float>(rows * cellHeight)});
    // Every page of SFML's font texture keeps a white texel at (1, 1), which sf::Text's
    // underlines use; coloured, it fills the quad in the glyphs' own draw call.
    const sf::Vector2f white(1, 1);
    const sf::Color fill = toSfmlColor(color);
    queuedCharacters.append(sf::Vertex(topLeft, fill, white));
    queuedCharacters.append(sf::Vertex({bottomRight.x, topLeft.y}, fill, white));
    queuedCharacters.append(sf::Vertex({topLeft.x, bottomRight.y}, fill, white));
    queuedCharacters.append(sf::Vertex({topLeft.x, bottomRight.y}, fill, white));
    queuedCharacters.append(sf::Vertex({bottomRight.x, topLeft.y}, fill, white));
    queuedCharacters.append(sf::Vertex(bottomRight, fill, white));
    return 0;
}

int DisplayManager::drawString(Vector worldPosition, std::string text, Color color) {
    return drawString(worldPosition, std::move(text), color, Alignment::Centred);
}

int DisplayManager::drawString(Vector worldPosition, std::string text, Color color,
                               Alignment alignment) {
    if (!window)
        return -1;
    const int length = static_cast<int>(text.size());
    float firstX = worldPosition.x;
    if (alignment == Alignment::Centred)
        firstX -= length / 2;
    else if (alignment == Alignment::Right)
        firstX -= length - 1;
    for (int i = 0; i < length; ++i)
        drawCharacter(Vector(firstX + i, worldPosition.y), text[i], color);
    return 0;
}

void DisplayManager::drawQueuedCharacters() {
    if (!window || queuedCharacters.getVertexCount() == 0)
        return;
    // Taken only now: the frame's new glyphs may have grown the page and replaced its texture.
    sf::RenderStates states;
    states.texture = &font.getTexture(glyphSize);
    window->draw(queuedCharacters, states);
    const sf::Vertex* first = &queuedCharacters[0];
    renderedCharacters.insert(renderedCharacters.end(), first,
                              first + queuedCharacters.getVertexCount());
    queuedCharacters.clear();
}

bool DisplayManager::queueMatchesShownFrame() const {
    const std::size_t count = queuedCharacters.getVertexCount();
    if (!renderedCharacters.empty() || count != shownCharacters.size())
        return false;
    return count == 0 || std::memcmp(&queuedCharacters[0], shownCharacters.data(),
                                     count * sizeof(sf::Vertex)) == 0;
}

void DisplayManager::swapBuffers() {
    // A destroyed window has nothing left to show a frame in.
    if (!window || desktop.isGone())
        return;
    if (queueMatchesShownFrame() && unchangedSwaps < swapsBetweenRefreshes) {
        // The window already shows this frame, and the back buffer is still clear.
        ++unchangedSwaps;
        queuedCharacters.clear();
    } else {
        unchangedSwaps = 0;
        drawQueuedCharacters();
        shownCharacters.swap(renderedCharacters);
        renderedCharacters.clear();
        window->display();
        window->clear(backgroundColor);
    }
    LogManager::getInstance().writeLog(-1, "Successfully swapped buffer\n");
}

} // namespace tb
