#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// The analysis rounds halves to even and truncates toward zero; figures that absurd input
// can push past 32 bits saturate instead of wrapping.
namespace recognition {

inline int32_t saturateToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int32_t>(
        std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                   static_cast<double>(std::numeric_limits<int32_t>::max())));
}

inline int32_t roundToInt(double value) {
    return saturateToInt(std::nearbyint(value));
}

inline int32_t truncToInt(double value) {
    return saturateToInt(std::trunc(value));
}

} // namespace recognition
