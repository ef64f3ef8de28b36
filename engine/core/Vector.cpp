#include <thrimble/Vector.h>

#include <cmath>

namespace tb {

float Vector::getMagnitude() const {
    const float sumOfSquares = x * x + y * y;
    return static_cast<float>(std::sqrt(static_cast<double>(sumOfSquares)));
}

} // namespace tb
