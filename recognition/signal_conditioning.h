#pragma once

#include "recognition/analysis_fields.h"
#include "recognition/filter_table.h"

#include <cstdint>

// The first stage of every analysis and the tools the later stages share: the fading
// detection (level, signal parts, whole-job spectra, band window, fading depth), the
// low-pass filters and the equalisers that remove a frequency shift.
namespace recognition {

// Filters x and y (count samples each) twice in place with `filter`, aligned with the
// start; each pass shortens count by the tap count. A pass that would leave fewer than
// none leaves the samples as they are, and the count ends at 0.
void FirTwoPass(const LowPassFilter& filter, float* x, float* y, int32_t& count);

// target 0: FRawI/FRawQ, otherwise FFiltI/FFiltQ; from `start`, with the filter for band.
void Filter(AnalysisFields& f, int32_t target, int32_t start, float band, int32_t& count);
// The same with the band of the current part.
void PartFilter(AnalysisFields& f, int32_t target, int32_t start, int32_t& count);

// Decimates FFiltI/FFiltQ by 8 in place; the number of outputs minus 1.
int32_t FilterDec8(AnalysisFields& f);

// Removes FFreqShift: mode 0 rotates the raw samples, 1 writes them rotated into the
// filtered arrays, 2 rotates the filtered ones; the result's Frequency takes the shift.
void Equalizer(AnalysisFields& f, int32_t mode);
// The same over start .. start+count−1, and the current part's Frequency takes it.
void PartEqualizer(AnalysisFields& f, int32_t mode, int32_t start, int32_t count);

// Level, parts, whole-job spectra, band window, envelope and fading depth.
void DetectFading(AnalysisFields& f);

// A signal part long enough for the per-part analyses (more than 2000 samples).
int32_t PartSamples(const AnalysisFields& f, int32_t p);
bool IsLongPart(const AnalysisFields& f, int32_t p);

} // namespace recognition
