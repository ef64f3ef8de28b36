// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A rectangle in cells: its smallest corner, a width and a height.
// An object's box is relative to its position; placedBox moves it into the world.
#pragma once

#include <thrimble/Vector.h>

namespace tb {

class Object;

class Box {
public:
    Box() = default;
    Box(Vector initialCorner, float initialWidth, float initialHeight)
        : corner(initialCorner), width(initialWidth), height(initialHeight) {}

    Vector getCorner() const { return corner; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    void setCorner(Vector newCorner) { corner = newCorner; }
    void setWidth(float newWidth) { width = newWidth; }
    void setHeight(float newHeight) { height = newHeight; }

    Vector corner;
    float width = 0.0f;
    float height = 0.0f;
};

// The object's box with its corner moved by the position, in world coordinates.
Box placedBox(const Object* object, Vector position);

// True when the boxes overlap on both axes; touching edges and corners count.
inline bool boxesOverlap(const Box& a, const Box& b) {
    // Bitwise operators keep this free of branches: it runs for every pair a move meets.
    const bool overlapX = ((a.corner.x >= b.corner.x) & (a.corner.x <= b.corner.x + b.width)) |
                          ((b.corner.x >= a.corner.x) & (b.corner.x <= a.corner.x + a.width));
    const bool overlapY = ((a.corner.y >= b.corner.y) & (a.corner.y <= b.corner.y + b.height)) |
                          ((b.corner.y >= a.corner.y) & (b.corner.y <= a.corner.y + a.height));
    return overlapX & overlapY;
}

} // namespace tb
