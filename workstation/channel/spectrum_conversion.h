#pragma once

#include <array>
#include <cstdint>

// From the FFT library's bins to what the analyzer shows: pixel heights on a logarithmic
// or linear scale, the level of the strongest bin, and the level at a marker's bin.
namespace workstation {

inline constexpr int32_t kSpectrumBins = 801;
// The transform's magnitudes, one per bin.
using TBufSpectrI = std::array<int32_t, kSpectrumBins>;

// A marker outside the bins, or no level measured yet.
inline constexpr float kNoMarkerLevel = -999.0f;

struct SpectrumScale {
    bool logarithm = true;
    bool extended = false;
    int32_t shiftSpectr = 0; // the reduction in steps of 6 dB
};

// The bits every bin is shifted right by: one more on the taller extended display.
int32_t SpectrumShift(const SpectrumScale& scale);

// The strongest bin's index as the library reported it, or found here when the library's
// answer lies outside the bins.
int32_t CheckedMaxPosition(const TBufSpectrI& bins, int32_t APos);

// Writes one height per bin. On the logarithmic scale each bin is first shifted and
// raised to at least 1 in place, as the marker levels then read it; on the linear scale
// the bins stay as they are and the strongest (at maxPos) stands the display's full
// height, unless it is so weak that it is drawn as it is.
void ConvertSpectrum(TBufSpectrI& bins, int16_t* heights, int32_t maxPos,
                     const SpectrumScale& scale);

// dB of the strongest bin's magnitude after the shift, less the receiver's transfer
// coefficient.
float LevelOfMaximum(int32_t AMax, int32_t shift, int32_t normLevelRpu);

// dB at a marker's bin as ConvertSpectrum left it; kNoMarkerLevel for a bin outside.
float MarkerLevel(const TBufSpectrI& bins, int32_t bin, int32_t normLevelRpu);

} // namespace workstation
