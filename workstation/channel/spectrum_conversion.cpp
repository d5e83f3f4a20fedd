/*
 * Turns the FFT library's magnitude bins into display heights and dB levels. The logarithmic path
 * shifts each bin by SpectrumShift and rewrites it in place before taking its log. The linear path
 * scales every bin against the one at maxPos. MarkerLevel reads the bins as the last conversion
 * left them.
 */
#include "workstation/channel/spectrum_conversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace workstation {

namespace {

constexpr double kLogPixelsPerDecade = 40.0;
constexpr double kLogPixelsPerDecadeExtended = 80.0;
constexpr float kLinearHeight = 200.0f;
constexpr float kLinearHeightExtended = 410.0f;
// Below this the linear scale would blow a weak spectrum up; it is drawn as it is.
constexpr float kLinearMaxGain = 2.0f;

int16_t saturated(double value) {
    // The clamp holds values outside int16 at its limits instead of letting them wrap.
    return static_cast<int16_t>(std::clamp(std::nearbyint(value),
                                           double{std::numeric_limits<int16_t>::min()},
                                           double{std::numeric_limits<int16_t>::max()}));
}

void convertLogarithmic(TBufSpectrI& bins, int16_t* heights, int32_t shift, bool extended) {
    const double pixelsPerDecade = extended ? kLogPixelsPerDecadeExtended : kLogPixelsPerDecade;
    for (size_t i = 0; i < bins.size(); ++i) {
        // The unsigned cast makes the shift logical. Example at 40 pixels per decade: bin 4096
        // with shift 2 gives 1024, log10 about 3.01, height 120; a bin shifted to 0 becomes 1,
        // height 0.
        const uint32_t shifted = std::max(static_cast<uint32_t>(bins[i]) >> shift, 1u);
        bins[i] = static_cast<int32_t>(shifted);
        heights[i] = saturated(std::log10(static_cast<double>(shifted)) * pixelsPerDecade);
    }
}

void convertLinear(const TBufSpectrI& bins, int16_t* heights, int32_t maxPos, bool extended) {
    const float height = extended ? kLinearHeightExtended : kLinearHeight;
    // maxPos is used unchecked and must lie within the bins.
    const int32_t strongest = bins[static_cast<size_t>(maxPos)];
    // Example: strongest 1000 on the 200-pixel display gives gain 0.2, so a bin of 500 draws at
    // 100; strongest 50 gives gain 4, so bins are copied unscaled.
    const float gain = strongest == 0 ? 1.0f : height / static_cast<float>(strongest);
    for (size_t i = 0; i < bins.size(); ++i) {
        heights[i] = gain < kLinearMaxGain ? saturated(static_cast<double>(bins[i]) * gain)
                                           : static_cast<int16_t>(bins[i]);
    }
}

} // namespace

int32_t SpectrumShift(const SpectrumScale& scale) {
    // Example: shiftSpectr 2 on the extended display gives 3.
    return scale.shiftSpectr + (scale.extended ? 1 : 0);
}

int32_t CheckedMaxPosition(const TBufSpectrI& bins, int32_t APos) {
    if (APos >= 0 && APos < kSpectrumBins) {
        return APos;
    }
    // max_element returns the first of equal maxima, so ties go to the lowest bin.
    return static_cast<int32_t>(std::max_element(bins.begin(), bins.end()) - bins.begin());
}

void ConvertSpectrum(TBufSpectrI& bins, int16_t* heights, int32_t maxPos,
                     const SpectrumScale& scale) {
    if (scale.logarithm) {
        convertLogarithmic(bins, heights, SpectrumShift(scale), scale.extended);
    } else {
        convertLinear(bins, heights, maxPos, scale.extended);
    }
}

float LevelOfMaximum(int32_t AMax, int32_t shift, int32_t normLevelRpu) {
    // In 64 bits: the largest magnitude plus one does not fit in 32.
    const uint64_t magnitude = uint64_t{static_cast<uint32_t>(AMax) >> shift} + 1;
    return static_cast<float>(20.0 * std::log10(static_cast<double>(magnitude)) - normLevelRpu);
}

float MarkerLevel(const TBufSpectrI& bins, int32_t bin, int32_t normLevelRpu) {
    if (bin < 0 || bin >= kSpectrumBins) {
        return kNoMarkerLevel;
    }
    // The +1 keeps log10 finite for a zero bin. Example: a bin of 99 gives 40 dB, less 66 gives
    // -26.
    const double magnitude = static_cast<double>(bins[static_cast<size_t>(bin)]) + 1.0;
    return static_cast<float>(20.0 * std::log10(magnitude) - normLevelRpu);
}

} // namespace workstation
