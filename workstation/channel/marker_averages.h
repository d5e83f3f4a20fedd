#pragma once

#include "workstation/channel/spectrum_conversion.h"

#include <array>
#include <cstdint>

// The levels at the spectrum's two markers, averaged over the last Max transforms in two
// rings.
namespace workstation {

struct TAveragers {
    static constexpr int32_t kMinBlocks = 2;
    static constexpr int32_t kMaxBlocks = 32;

    // Blocks averaged; 2 until the analyzer asks for another count, so that a ring is
    // never used without a length.
    int32_t Max = kMinBlocks;
    int32_t Count = 0; // the next slot
    bool Full = false; // every slot written at least once
    float Ampl1 = kNoMarkerLevel;
    float Ampl2 = kNoMarkerLevel;
    std::array<float, kMaxBlocks> arrAmpl1{};
    std::array<float, kMaxBlocks> arrAmpl2{};

    // Writes one transform's levels into the rings; wraps to slot 0 after the last.
    void Add(float level1, float level2);
    // Ampl1 and Ampl2 become the means of the slots written (0 when none is).
    void TakeMeans();
    // Empty rings, and no level measured.
    void Reset();
};

} // namespace workstation
