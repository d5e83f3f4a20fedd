#pragma once

#include <cmath>
#include <cstdint>

// The display controls round as the post always has: to the nearest integer, halves to
// the even one.
namespace display {

inline int roundedToEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

// numerator / denominator for a positive denominator, in whole numbers throughout.
inline int64_t dividedToEven(int64_t numerator, int64_t denominator) {
    int64_t quotient = numerator / denominator;
    int64_t remainder = numerator % denominator;
    if (remainder < 0) {
        --quotient;
        remainder += denominator;
    }
    if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0)) {
        ++quotient;
    }
    return quotient;
}

} // namespace display
