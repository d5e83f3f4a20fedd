#pragma once

#include "common/receiver_ranges.h"
#include "platform/ui/window_description.h"

#include <span>

// The integer spin edits of a window as a table: range, step and first value of each.
namespace workstation {

struct SpinRange {
    const char* name;
    int min;
    int max;
    int increment;
    int initial;
};

// The receivers' range in the whole kHz that the frequency spin edits show.
inline constexpr plrm1::ValueRange kFrequencyRangeKHz{plrm1::kFrequencyRange.min / 1000,
                                                      plrm1::kFrequencyRange.max / 1000};

void applySpinRanges(const ui::WindowControls& controls, std::span<const SpinRange> ranges);

// Hz shown in a spin edit of whole kHz: rounded to the nearest, halves to even.
int wholeKHz(int hz);

} // namespace workstation
