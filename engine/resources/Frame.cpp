// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/Frame.h>

#include <thrimble/DisplayManager.h>

namespace tb {

// Holds one picture as text, its rows laid end to end, so a string that is not empty needs at
// least width * height characters for draw to index.
Frame::Frame(int newWidth, int newHeight, std::string newCharacters)
    : width(newWidth), height(newHeight), characters(std::move(newCharacters)) {}

int Frame::draw(Vector position, Color color, char transparency) const {
    if (characters.empty())
        return -1;
    DisplayManager& display = DisplayManager::getInstance();
    // Centres the frame on position: width 5 covers columns -2 to +2, width 4 covers -2 to +1.
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const char character = characters[row * width + column];
            // A transparency of 0 means none, so every character is drawn.
            if (transparency != 0 && character == transparency)
                continue;
            const Vector cell(position.x + column - halfWidth, position.y + row - halfHeight);
            display.drawCharacter(cell, character, color);
        }
    }
    return 0;
}

} // namespace tb
