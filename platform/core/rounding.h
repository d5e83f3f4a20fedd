#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

// Figures become whole numbers as the post has always made them: rounded to the nearest
// with halves going to the even neighbour (the processor's own mode), or cut toward zero.
// A figure that absurd input pushes past the result's range saturates instead of wrapping,
// and one that is not a number gives 0.
namespace platform {

// The value cut toward zero.
template <std::signed_integral Whole>
Whole saturated(double value) {
    // 2 to the power of the width less one: exact as a double, one past the largest value.
    constexpr double kBeyond = -static_cast<double>(std::numeric_limits<Whole>::min());
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= kBeyond) {
        return std::numeric_limits<Whole>::max();
    }
    if (value <= -kBeyond) {
        return std::numeric_limits<Whole>::min();
    }
    return static_cast<Whole>(value);
}

inline int32_t truncToInt(double value) {
    return saturated<int32_t>(std::trunc(value));
}

inline int32_t roundToInt(double value) {
    return saturated<int32_t>(std::nearbyint(value));
}

inline int64_t roundToInt64(double value) {
    return saturated<int64_t>(std::nearbyint(value));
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

} // namespace platform
