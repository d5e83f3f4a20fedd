/*
 * Reduces I/Q samples to spectra with the shared FFT engines: BlockSpectrum fills one row of
 * FSpecRows per 256-sample block, AverageSp and NormaliseRows average those rows, the latter also
 * normalising a bin window and measuring its energy, and AverageSpectrum1024 builds the 400-bin
 * spectrum that CorrelateWithReference slides a class's reference along.
 */
#include "recognition/spectra.h"

#include <algorithm>
#include <cmath>

namespace recognition {

namespace {

constexpr float kFloorShare = 0.7f;
constexpr float kCutBelow = 0.125f;

// Removes 0.7 of the smallest value, scales the largest to 1 and cuts what stays below
// 1/8, over values[lo..hi]; a window with nothing above its floor comes out all zero.
void normaliseWindow(const float* in, float* out, int32_t lo, int32_t hi) {
    const float m = *std::min_element(in + lo, in + hi + 1);
    float largest = 0;
    for (int32_t k = lo; k <= hi; ++k) {
        // E.g. values 10..50 become 3..43 and then 0.07..1, and anything under 0.125 of the peak,
        // such as an original 12, is set to 0.
        out[k] = in[k] - kFloorShare * m;
        largest = std::max(largest, out[k]);
    }
    const float scale = largest > 0 ? 1.0f / largest : 0.0f;
    for (int32_t k = lo; k <= hi; ++k) {
        out[k] *= scale;
        if (out[k] < kCutBelow) {
            out[k] = 0;
        }
    }
}

} // namespace

void BlockSpectrum(AnalysisFields& f, const float* re, const float* im, int32_t b) {
    const size_t blockStart = 256 * static_cast<size_t>(b);
    f.fft.EJFFT256.CalculateFFT_f(256, re + blockStart, at(f.FSpecRows, b).data(), f.FFftIm.data(),
                                  f.FFftRe.data(), im + blockStart);
}

void AverageSp(AnalysisFields& f, const float* re, const float* im, int32_t n) {
    if (n < 256) {
        return;
    }
    const int32_t blocks = n / 256;
    // FSpecRows grows to hold every block but never shrinks, and its first rows are overwritten,
    // so the rows DetectFading made are replaced.
    if (f.FSpecRows.size() < static_cast<size_t>(blocks)) {
        f.FSpecRows.resize(static_cast<size_t>(blocks));
    }
    f.FAvgSpec.fill(0);
    for (int32_t b = 0; b < blocks; ++b) {
        BlockSpectrum(f, re, im, b);
        for (int32_t k = 0; k < kSpectrumBins; ++k) {
            at(f.FAvgSpec, k) += at(at(f.FSpecRows, b), k);
        }
    }
    const float scale = 1.0f / static_cast<float>(blocks);
    for (int32_t k = 0; k < kSpectrumBins; ++k) {
        // Only whole blocks count: 1000 samples give 3 blocks, and the average is rounded into the
        // result's integer Spectrum.
        f.FResult.Spectrum[k] = static_cast<int32_t>(std::nearbyint(at(f.FAvgSpec, k) * scale));
    }
}

void NormaliseRows(AnalysisFields& f, int32_t first, int32_t last, int32_t lo, int32_t hi) {
    first = std::max(first, 0);
    last = std::min(last, static_cast<int32_t>(f.FSpecRows.size()));
    f.FAvgSpec.fill(0);
    if (last <= first) {
        // No rows: nothing to measure, so the spectra are empty and the energy 0.
        f.FSpecSpread = 0;
        std::fill(f.FNormSpec.begin() + lo, f.FNormSpec.begin() + hi + 1, 0.0f);
        f.FEnergy = 0;
        return;
    }
    float emin = 0;
    float emax = 0;
    for (int32_t b = first; b < last; ++b) {
        const SpectrumRow& row = at(f.FSpecRows, b);
        float e = 0;
        for (size_t k = 0; k < row.size(); ++k) {
            f.FAvgSpec[k] += row[k];
            e += row[k] * row[k];
        }
        // The smallest energy starts from the first row: a fixed start would stand above
        // the rows of a strong signal.
        emin = b == first ? e : std::min(emin, e);
        emax = std::max(emax, e);
    }
    // The strongest row energy over the weakest, less 1: rows of energy 4 and 1 give 3; a
    // zero-energy row gives 1e9.
    f.FSpecSpread = emin > 0 ? emax / emin - 1 : 1.0e9f;
    const float scale = 1.0f / static_cast<float>(last - first);
    for (float& value : f.FAvgSpec) {
        value *= scale;
    }
    // Bins of FNormSpec outside lo..hi keep their old values, and FEnergy sums the squares of the
    // normalised window only.
    normaliseWindow(f.FAvgSpec.data(), f.FNormSpec.data(), lo, hi);
    f.FEnergy = 0;
    for (int32_t k = lo; k <= hi; ++k) {
        f.FEnergy += at(f.FNormSpec, k) * at(f.FNormSpec, k);
    }
}

void GetPartialNormSp(AnalysisFields& f, int32_t first, int32_t last) {
    // Uses the window bandWindow set, so DetectFading has to have run first.
    NormaliseRows(f, first, last, f.FBandLo, f.FBandHi);
}

void AverageSpectrum1024(TEJFFT& engine, const float* re, const float* im, WideSpectrum& spectrum,
                         int32_t n) {
    const int32_t blocks = n / 1024;
    WideSpectrum acc{};
    if (blocks <= 0) {
        spectrum.fill(0);
        return;
    }
    std::vector<float> workRe(1024);
    std::vector<float> workIm(1024);
    for (int32_t b = 0; b < blocks; ++b) {
        const size_t blockStart = 1024 * static_cast<size_t>(b);
        // spectrum takes each block's output before it is added to acc, and is overwritten by the
        // normalised average at the end.
        engine.CalculateFFT_f(1024, re + blockStart, spectrum.data(), workIm.data(), workRe.data(),
                              im + blockStart);
        for (size_t k = 0; k < acc.size(); ++k) {
            acc[k] += spectrum[k];
        }
    }
    const float scale = 1.0f / static_cast<float>(blocks);
    for (float& value : acc) {
        value *= scale;
    }
    normaliseWindow(acc.data(), spectrum.data(), 0, kWideSpectrumBins - 1);
}

float CorrelateWithReference(const TTransmissionClass& c, const WideSpectrum& spectrum,
                             int32_t& lag) {
    lag = 0;
    const int32_t n = c.Reference.Count;
    if (n <= 0 || n > kWideSpectrumBins - 1) {
        return 0;
    }
    float es = 0;
    for (const float value : spectrum) {
        es += value * value;
    }
    // The lags are centred on the middle of the 400 bins: a 200-bin reference gives j0 70 and j1
    // 129, 60 lags; a 380-bin one only 20, from 0 to 19.
    const int32_t j0 = std::max((kWideSpectrumBins - n) / 2 - kCorrelationLags / 2, 0);
    const int32_t j1 = std::min(j0 + kCorrelationLags - 1, kWideSpectrumBins - 1 - n);
    if (j1 < j0) {
        return 0;
    }
    std::array<float, kCorrelationLags> table{};
    for (int32_t j = j0; j <= j1; ++j) {
        float sum = 0;
        for (int32_t k = 0; k < n; ++k) {
            sum += at(spectrum, j + k) * c.Reference.Values[k];
        }
        at(table, j - j0) = sum;
        // lag counts from j0, not from bin 0, and the first of equal best sums is kept.
        if (sum > at(table, lag)) {
            lag = j - j0;
        }
    }
    const float product = es * c.Reference.Energy;
    // The best sum is divided by the root of the spectrum's energy times the reference's stored
    // Energy; either being zero gives 0.
    return product > 0 ? at(table, lag) / std::sqrt(product) : 0.0f;
}

} // namespace recognition
