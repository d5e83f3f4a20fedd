#pragma once

#include <array>
#include <cstdint>
#include <vector>

// FLT_Tab: the 21 linear-phase low-pass FIR filters of the conditioning stages, each with
// its band limit, for complex baseband samples at any rate (the designs scale with it).
namespace recognition {

constexpr int32_t kFilterCount = 21;

struct LowPassFilter {
    float bandLimit; // Hz at 11025 samples a second
    std::vector<float> taps;
};

// Made once, on first use.
const std::array<LowPassFilter, kFilterCount>& filterTable();

// The first filter whose band limit is at least 1.11 × band, else the widest.
int32_t chooseFilter(float band);

} // namespace recognition
