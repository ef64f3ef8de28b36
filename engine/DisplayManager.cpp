/*
 * Opens one SFML window and draws coloured characters in it on a grid of cells. startUp makes the
 * window that drawing needs; until then the drawing calls return -1. World positions are shifted
 * by the corner of the WorldManager's view box and scaled to pixels, and strings go through
 * drawCharacter one character at a time. What is drawn appears when swapBuffers runs.
 */
#include "DisplayManager.h"

#include "LogManager.h"
#include "WorldManager.h"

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
    // Any colour without a case of its own is drawn white.
    default:
        return sf::Color::White;
    }
}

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
    window = new sf::RenderWindow(sf::VideoMode(pixelsAcross, pixelsDown, 32),
                                  sf::String(defaultWindowTitle), sf::Style::Default);
    window->setMouseCursorVisible(false);
    window->setVerticalSyncEnabled(true);
    if (!font.loadFromFile(defaultFontFile))
        log.writeLog(10, "FAILED TO PROPERLY LOAD DEFAULT FONT\n");
    started = true;
    log.writeLog(1, "Display manager started successfully\n");
    return 0;
}

void DisplayManager::shutDown() {
    started = false;
    if (window)
        window->close();
    LogManager::getInstance().writeLog(0, "Display manager shutdown\n");
}

int DisplayManager::drawCharacter(Vector worldPosition, char character, Color color) {
    if (!window)
        return -1;
    const Vector viewCorner = WorldManager::getInstance().getViewBox().getCorner();
    const int cellWidth = pixelsAcross / cellsAcross;
    const int cellHeight = pixelsDown / cellsDown;
    // The corner is cut to whole cells, so the view scrolls a cell at a time: with the corner at
    // 3.7, a character at 10 lands 7 cell widths across.
    const float pixelX = (worldPosition.x - static_cast<int>(viewCorner.x)) * cellWidth;
    const float pixelY = (worldPosition.y - static_cast<int>(viewCorner.y)) * cellHeight;
    sf::Text text("", font, 30);
    text.setString(sf::String(std::string(1, character)));
    text.setStyle(sf::Text::Bold);
    text.setCharacterSize(cellHeight > cellWidth ? 2 * cellWidth : 2 * cellHeight);
    text.setFillColor(toSfmlColor(color));
    text.setPosition(pixelX, pixelY);
    window->draw(text);
    return 0;
}

int DisplayManager::drawString(Vector worldPosition, std::string text, Color color) {
    if (!window)
        return -1;
    const int length = static_cast<int>(text.size());
    // The division is whole: five characters centred on 10 start at 10 - 2 = 8 and end at 12; four
    // also start at 8 but end at 11.
    const float firstX = worldPosition.x - length / 2;
    for (int i = 0; i < length; ++i)
        drawCharacter(Vector(firstX + i, worldPosition.y), text[i], color);
    return 0;
}

void DisplayManager::swapBuffers() {
    if (!window)
        return;
    window->display();
    // Cleared after it is shown, so that the next frame's drawing starts on bare background.
    window->clear(backgroundColor);
    LogManager::getInstance().writeLog(-1, "Successfully swapped buffer\n");
}

} // namespace tb
