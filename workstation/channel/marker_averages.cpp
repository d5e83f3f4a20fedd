/*
 * Keeps two rings of marker levels in step: Add writes both at slot Count and wraps at Max,
 * TakeMeans averages the written slots, and Reset empties them.
 */
#include "workstation/channel/marker_averages.h"

#include <algorithm>
#include <numeric>

namespace workstation {

void TAveragers::Add(float level1, float level2) {
    // Clamped so that a Count outside 0..31 never indexes past the arrays.
    const auto slot = static_cast<size_t>(std::clamp(Count, 0, kMaxBlocks - 1));
    arrAmpl1[slot] = level1;
    arrAmpl2[slot] = level2;
    ++Count;
    if (Count >= Max) {
        Count = 0;
        Full = true;
    }
}

void TAveragers::TakeMeans() {
    const int32_t written = Full ? Max : Count;
    if (written <= 0) {
        Ampl1 = 0.0f;
        Ampl2 = 0.0f;
        return;
    }
    const auto mean = [written](const std::array<float, kMaxBlocks>& ring) {
        return std::accumulate(ring.begin(), ring.begin() + written, 0.0f) /
               static_cast<float>(written);
    };
    Ampl1 = mean(arrAmpl1);
    Ampl2 = mean(arrAmpl2);
}

void TAveragers::Reset() {
    Count = 0;
    Full = false;
    // After Reset the levels read as no level, while TakeMeans on empty rings gives 0.
    Ampl1 = kNoMarkerLevel;
    Ampl2 = kNoMarkerLevel;
}

} // namespace workstation
