// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// One picture of a sprite: a rectangle of characters stored row after row.
// A small value, copied freely; an empty frame draws nothing.
#pragma once

#include <thrimble/Color.h>

#include <string>

namespace tb {

class Vector;

class Frame {
public:
    Frame() = default;
    Frame(int newWidth, int newHeight, std::string newCharacters);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    const std::string& getCharacters() const { return characters; }
    bool isEmpty() const { return characters.empty(); }

    // Draws the frame centred on the position, skipping the transparent character (0: none).
    // Returns -1 for an empty frame, 0 otherwise.
    int draw(Vector position, Color color, char transparency) const;

private:
    int width = 0;
    int height = 0;
    std::string characters;
};

} // namespace tb
