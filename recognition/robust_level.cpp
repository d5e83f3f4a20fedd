/*
 * Bins sample powers into 32 levels of the largest and counts down from the top until more than
 * the target lies above, giving a level a few loud samples cannot raise.
 */
#include "recognition/robust_level.h"

#include "platform/core/rounding.h"
#include "recognition/indexing.h"

#include <algorithm>

namespace recognition {

using platform::roundToInt;

namespace {

constexpr float kTypicalMagnitude = 16;

} // namespace

float RobustProductScale(const float* re, const float* im, int32_t count, float* power,
                         std::array<int32_t, 32>& histogram, double share) {
    float largest = 0;
    for (int32_t k = 0; k < count; ++k) {
        power[k] = re[k] * re[k] + im[k] * im[k];
        largest = std::max(largest, power[k]);
    }
    if (largest == 0) {
        largest = 1;
    }
    histogram.fill(0);
    for (int32_t k = 0; k < count; ++k) {
        const int32_t level = roundToInt(power[k] * 31 / largest);
        ++at(histogram, std::clamp(level, 0, 31));
    }
    const int32_t top = RobustTopLevel(histogram, roundToInt(share * count));
    return kTypicalMagnitude / (static_cast<float>(top) * largest / 32);
}

int32_t RobustTopLevel(const std::array<int32_t, 32>& histogram, int32_t target) {
    int32_t acc = histogram[31];
    int32_t j = 30;
    // Returns one below the level that passed the target, never under 1, so the scale's divisor is
    // never zero; e.g. target 5 with counts 1, 2, 4 at levels 31, 30, 29 gives 28.
    while (acc <= target && j > 1) {
        acc += at(histogram, j);
        --j;
    }
    return j;
}

} // namespace recognition
