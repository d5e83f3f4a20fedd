#pragma once

#include "recognition/analysis_fields.h"
#include "recognition/reference_classes.h"

#include <array>
#include <cstdint>

// The spectral summaries compared with the reference classes: averaged 100-bin spectra
// (256-point transforms) and their normalised form, the 400-bin normalised spectrum
// (1024-point transforms) and its correlation with a class's reference spectrum. Bin 50
// of 100 (200 of 400) is zero frequency.
namespace recognition {

constexpr int32_t kWideSpectrumBins = 400;
constexpr int32_t kCorrelationLags = 60;

using WideSpectrum = std::array<float, kWideSpectrumBins>;

// Row b of FSpecRows from samples 256b .. 256b+255 of re/im.
void BlockSpectrum(AnalysisFields& f, const float* re, const float* im, int32_t b);

// The result's Spectrum from the n samples of re/im; fewer than 256 leave it as it was.
void AverageSp(AnalysisFields& f, const float* re, const float* im, int32_t n);

// FAvgSpec, FSpecSpread, FNormSpec (inside FBandLo..FBandHi) and FEnergy from the rows
// first .. last−1.
void GetPartialNormSp(AnalysisFields& f, int32_t first, int32_t last);

// The same over the rows first .. last−1 with the window lo..hi.
void NormaliseRows(AnalysisFields& f, int32_t first, int32_t last, int32_t lo, int32_t hi);

// The normalised 400-bin spectrum of the n samples of re/im.
void AverageSpectrum1024(TEJFFT& engine, const float* re, const float* im, WideSpectrum& spectrum,
                         int32_t n);

// The best normalised correlation of `spectrum` with the reference of class c over up to
// 60 lags around the middle, and that lag; 0 when nothing can be compared.
float CorrelateWithReference(const TTransmissionClass& c, const WideSpectrum& spectrum,
                             int32_t& lag);

} // namespace recognition
