#pragma once

#include <array>
#include <cstdint>

// The top of a set of powers that a few loud samples cannot pull up: the lag-product
// pictures scale their products by it, and the keying-speed measurement sets its level
// threshold from it.
namespace recognition {

// The level (1 to 30) of a 32-level power histogram below which all but about `target`
// of the counts lie, counted down from the top; the scale of the lag products.
int32_t RobustTopLevel(const std::array<int32_t, 32>& histogram, int32_t target);

// The scale that gives a typical product of samples re, im (count of them) a magnitude of
// 16: from the robust top of their powers, below which all but `share` of them lie. Leaves
// each sample's power in power and their 32-level histogram in histogram.
float RobustProductScale(const float* re, const float* im, int32_t count, float* power,
                         std::array<int32_t, 32>& histogram, double share);

} // namespace recognition
