// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/Vector.h>

#include <cmath>

namespace tb {

float Vector::getMagnitude() const {
    const float sumOfSquares = x * x + y * y;
    return static_cast<float>(std::sqrt(static_cast<double>(sumOfSquares)));
}

Vector Vector::normalised() const {
    // In double, so that a vector whose squares vanish in float still keeps its direction.
    const double length = std::hypot(static_cast<double>(x), static_cast<double>(y));
    if (length == 0)
        return Vector();
    return Vector(static_cast<float>(x / length), static_cast<float>(y / length));
}

Vector Vector::roundedToCell() const {
    return Vector(std::floor(x + 0.5f), std::floor(y + 0.5f));
}

} // namespace tb
