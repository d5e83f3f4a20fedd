#pragma once

#include "display/mem_buffer.h"

#include <array>
#include <cstdint>

// Made-up signals for showing and measuring the display controls without a receiver:
// display frames of a carrier drifting over noise and of a keyed carrier, a level that
// sweeps the meter's scale, and an autocorrelation matrix with a moving ridge. Each
// frame depends only on its number, so runs repeat exactly.
namespace synthetic {

// Frame `frame` of `points` values on a screen `height` pixels high: noise near the
// bottom and a carrier whose peak walks across the points and back.
display::TMemBuffer carrierOnNoise(int frame, int points, int height);

// A carrier at a fixed point keyed on and off in a slow on/off pattern, over noise.
display::TMemBuffer keyedCarrier(int frame, int points, int height);

// The level in dB for frame `frame`: a triangle from -10 to 130 and back.
int levelSweep(int frame);

// A 64 by 64 matrix whose bright diagonal ridge drifts with the frame number.
using AcfMatrix = std::array<int32_t, 64 * 64>;
AcfMatrix autocorrelationRidge(int frame);

} // namespace synthetic
