// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A pair of single-precision coordinates in character cells: x to the right, y downward.
// A plain value; mouse events are the one place where it holds window pixels.
#pragma once

namespace tb {

class Vector {
public:
    Vector() = default;
    Vector(float initialX, float initialY) : x(initialX), y(initialY) {}

    float getX() const { return x; }
    float getY() const { return y; }
    void setX(float newX) { x = newX; }
    void setY(float newY) { y = newY; }

    // Square root of x² + y²: the squares summed in single precision, the root in double.
    float getMagnitude() const;

    // The same as getMagnitude, by the name the other operations read with.
    float length() const { return getMagnitude(); }
    // How far the other point is from this one.
    float distance(const Vector& other) const { return (other - *this).length(); }
    // The same direction at length 1; the zero vector stays zero, having no direction.
    Vector normalised() const;
    // The cell a glyph at this position is drawn in: each coordinate to the nearest whole
    // number, halves upward (2.5 to 3, -2.5 to -2), as the display places it.
    Vector roundedToCell() const;

    Vector operator+(const Vector& other) const { return Vector(x + other.x, y + other.y); }
    Vector operator-(const Vector& other) const { return Vector(x - other.x, y - other.y); }
    Vector operator-() const { return Vector(-x, -y); }
    Vector operator*(float scale) const { return Vector(x * scale, y * scale); }
    Vector& operator+=(const Vector& other) { return *this = *this + other; }
    Vector& operator-=(const Vector& other) { return *this = *this - other; }
    Vector& operator*=(float scale) { return *this = *this * scale; }
    // Exact comparison of both coordinates: positions that went through different sums may
    // differ in their last bit; compare their distance where that matters.
    bool operator==(const Vector& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Vector& other) const { return !(*this == other); }

    float x = 0.0f;
    float y = 0.0f;
};

} // namespace tb
