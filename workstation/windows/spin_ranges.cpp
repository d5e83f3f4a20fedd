/*
 * Helpers for windows that describe their spin edits in a table.
 */
#include "workstation/windows/spin_ranges.h"

#include "platform/ui/spin_edit.h"

#include <cmath>

namespace workstation {

// Each row's limits and step are set before its initial value.
void applySpinRanges(const ui::WindowControls& controls, std::span<const SpinRange> ranges) {
    for (const SpinRange& range : ranges) {
        auto& spin = controls.get<ui::SpinEdit>(range.name);
        spin.SetMinValue(range.min);
        spin.SetMaxValue(range.max);
        spin.SetIncrement(range.increment);
        spin.SetValue(range.initial);
    }
}

// Divides in floating point so it rounds: 1600 Hz gives 2, not 1.
int wholeKHz(int hz) {
    return static_cast<int>(std::nearbyint(hz / 1000.0));
}

} // namespace workstation
