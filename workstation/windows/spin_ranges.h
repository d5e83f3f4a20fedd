#pragma once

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

void applySpinRanges(const ui::WindowControls& controls, std::span<const SpinRange> ranges);

// Hz shown in a spin edit of whole kHz: rounded to the nearest, halves to even.
int wholeKHz(int hz);

} // namespace workstation
