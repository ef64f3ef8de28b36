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

    Vector operator+(const Vector& other) const { return Vector(x + other.x, y + other.y); }
    Vector operator*(float scale) const { return Vector(x * scale, y * scale); }

    float x = 0.0f;
    float y = 0.0f;
};

} // namespace tb
