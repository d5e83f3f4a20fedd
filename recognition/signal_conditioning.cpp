/*
 * DetectFading opens each analysis: a level in dB from the running power sums, signal parts split
 * at long gaps in the smoothed power FPower, whole-job block spectra, a band window round bin 50
 * and the fading depth. Later stages filter in place with the two-pass FIR or the three-stage
 * decimator, and remove a frequency shift by rotating the samples and adding the shift to the
 * job's or the current part's Frequency.
 */
#include "recognition/signal_conditioning.h"

#include "platform/core/rounding.h"
#include "recognition/spectra.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace recognition {

using platform::roundToInt64;

namespace {

constexpr int32_t kHistogramBins = 20;
constexpr int32_t kBridgedGap = 2206; // shorter gaps do not split a signal
constexpr int32_t kPartMargin = 10;
constexpr int32_t kLongPart = 2000;
constexpr int32_t kFadingBins = 100;

int32_t saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// One pass of the FIR routine; false when the count went below 0.
bool firPass(const std::vector<float>& h, float* x, float* y, int32_t& count) {
    const auto n = static_cast<int32_t>(h.size());
    count -= n;
    if (count < 0) {
        return false;
    }
    // Output k reads samples k..k+n−1, none below k, so overwriting the input in place loses
    // nothing still needed; e.g. 100 samples and 31 taps give 69 outputs, the second pass 38.
    for (float* data : {x, y}) {
        // At least once: a window of exactly n samples gives one output.
        for (int32_t k = 0; k < std::max(count, 1); ++k) {
            float sum = 0;
            for (int32_t i = 0; i < n; ++i) {
                sum += at(h, i) * data[k + i];
            }
            data[k] = sum;
        }
    }
    return true;
}

// One halving stage of FilterDec8: outputs for every i with 2i < limit.
int32_t halve(const std::vector<float>& h, float* data, int32_t limit) {
    int32_t outputs = 0;
    // Output i reads from 2i on and lands at i, behind every read still to come; a limit of 9 or
    // 10 gives 5 outputs, 0 or less none.
    for (int32_t i = 0; 2 * i < limit; ++i) {
        float sum = 0;
        for (size_t j = 0; j < h.size(); ++j) {
            sum += h[j] * data[2 * i + static_cast<int32_t>(j)];
        }
        data[i] = sum;
        outputs = i + 1;
    }
    return outputs;
}

void rotate(const float* inI, const float* inQ, float* outI, float* outQ, int32_t start,
            int32_t count, float phaseStep) {
    // The phase follows the absolute sample index, so a stretch rotated alone stays in step with
    // the whole job's rotation; each sample is multiplied by cos + j sin of it.
    for (int32_t k = start; k < start + count; ++k) {
        const double phase = static_cast<double>(phaseStep) * k;
        const auto c = static_cast<float>(std::cos(phase));
        const auto s = static_cast<float>(std::sin(phase));
        const float i = inI[k];
        const float q = inQ[k];
        outI[k] = i * c - q * s;
        outQ[k] = q * c + i * s;
    }
}

// Shared by both equalisers; returns the shift as the whole hertz the frequency takes.
int64_t equalise(AnalysisFields& f, int32_t mode, int32_t start, int32_t count) {
    const float s = f.FFreqShift;
    start = std::clamp(start, 0, f.FTotalSamples);
    count = std::clamp(count, 0, f.FTotalSamples - start);
    if (s == 0) {
        // With no shift, mode 1 still copies the raw samples into the filtered arrays; modes 0 and
        // 2 change nothing.
        if (mode == 1) {
            std::copy_n(f.FRawI.begin() + start, count, f.FFiltI.begin() + start);
            std::copy_n(f.FRawQ.begin() + start, count, f.FFiltQ.begin() + start);
        }
    } else {
        // Rotating backwards moves the signal down by s hertz; e.g. s = 100 at 11025 samples/s
        // turns about −0.057 rad a sample.
        const auto step =
            static_cast<float>(-2 * std::numbers::pi * static_cast<double>(s) / f.sampleRate);
        const bool fromRaw = mode == 0 || mode == 1;
        float* outI = mode == 0 ? f.FRawI.data() : f.FFiltI.data();
        float* outQ = mode == 0 ? f.FRawQ.data() : f.FFiltQ.data();
        rotate(fromRaw ? f.FRawI.data() : f.FFiltI.data(),
               fromRaw ? f.FRawQ.data() : f.FFiltQ.data(), outI, outQ, start, count, step);
    }
    return roundToInt64(s);
}

struct HistogramRun {
    int32_t start;
    int32_t end;
};

// The threshold between signal and gap from the histogram of the smoothed power.
float partThreshold(const AnalysisFields& f, float step) {
    std::array<int32_t, kHistogramBins> bins{};
    for (int32_t k = 0; k < f.FTotalSamples; ++k) {
        const auto bin =
            std::min<int64_t>(roundToInt64(at(f.FPower, k) / step), kHistogramBins - 1);
        ++at(bins, bin);
    }
    // A run starts at a bin holding more than a quarter of the fullest bin's count and goes on
    // through bins at least that full.
    const int32_t t = *std::max_element(bins.begin(), bins.end()) / 4;
    std::vector<HistogramRun> runs;
    for (int32_t b = 0; b < kHistogramBins; ++b) {
        if (at(bins, b) <= t) {
            continue;
        }
        int32_t end = b + 1;
        while (end < kHistogramBins && at(bins, end) >= t) {
            ++end;
        }
        runs.push_back({b, std::min(end, kHistogramBins - 1)});
        b = end;
    }
    // One run puts the threshold at its lower edge; two put it midway between them, e.g. runs
    // ending before bin 3 and starting at bin 15 with step 5 give (3 + 15) × 5 / 2 = 45; no run,
    // or three or more, give half the histogram's range.
    if (runs.size() == 1) {
        return static_cast<float>(runs[0].start) * step;
    }
    if (runs.size() == 2) {
        return static_cast<float>(runs[0].end + runs[1].start) * step / 2;
    }
    return 10 * step;
}

// Splits the job at gaps of at least kBridgedGap samples below th.
void findParts(AnalysisFields& f, float th) {
    const int32_t n = f.FTotalSamples;
    // Opening a part needs three samples strictly above th, while a part goes on through any
    // sample at or above it, so a lone spike opens none.
    const auto above = [&](int32_t k) { return at(f.FPower, k) > th; };
    const auto threeAbove = [&](int32_t m) {
        return m + 2 < n && above(m) && above(m + 1) && above(m + 2);
    };
    int32_t k = 0;
    f.FPartCount = 0;
    if (threeAbove(0)) {
        f.FPartStart[0] = 0;
        f.FPartCount = 1;
        k = 3;
    }
    int32_t lastGap = 0;
    while (k < n) {
        if (at(f.FPower, k) >= th) {
            ++k;
            continue;
        }
        const int32_t t = k;
        int32_t m = t + 1;
        while (m < n && !threeAbove(m)) {
            ++m;
        }
        if (m >= n) {
            lastGap = t;
            break;
        }
        // A gap shorter than kBridgedGap stays inside the current part, or opens the first one if
        // none exists yet, and clears lastGap since the signal came back.
        if (m - t < kBridgedGap) {
            if (f.FPartCount == 0) {
                f.FPartStart[0] = std::max(0, m - kPartMargin);
                f.FPartCount = 1;
            }
            lastGap = 0;
        } else if (f.FPartCount < kMaxParts) {
            if (f.FPartCount > 0) {
                at(f.FPartEnd, f.FPartCount - 1) = t - kPartMargin;
            }
            at(f.FPartStart, f.FPartCount) = std::max(0, m - kPartMargin);
            ++f.FPartCount;
            lastGap = t;
        }
        // With every part record in use the last part runs on over further gaps.
        k = m + 3;
    }
    if (f.FPartCount > 0) {
        const auto last = static_cast<size_t>(f.FPartCount - 1);
        // The last part ends where the signal finally faded, or at the job's last sample if it ran
        // on; in the example above lastGap 5000 lies before 9990, so it ends at n − 1.
        f.FPartEnd[last] = lastGap > f.FPartStart[last] ? lastGap : n - 1;
    }
}

void wholeJobSpectra(AnalysisFields& f) {
    const int32_t blocks = f.FTotalSamples / 256;
    for (int32_t b = 0; b < blocks; ++b) {
        BlockSpectrum(f, f.FRawI.data(), f.FRawQ.data(), b);
    }
    NormaliseRows(f, 0, blocks, 0, kSpectrumBins - 1);
}

void bandWindow(AnalysisFields& f) {
    const int32_t band = f.FTask.Band;
    if (band > 0 && band < 3500) {
        // Bins taken either side of zero frequency at bin 50: a 3000 Hz band at 11025 samples/s
        // gives 34.8, rounded to 35, so bins 15..85.
        const auto half = static_cast<int32_t>(roundToInt64(band * 128.0 / f.sampleRate));
        // Below about 9 kHz a band can reach past the spectrum's ends.
        f.FBandLo = std::max(50 - half, 0);
        f.FBandHi = std::min(50 + half, kSpectrumBins - 1);
    } else {
        // No band (0 or less) is taken as the full one.
        f.FBandLo = 0;
        f.FBandHi = kSpectrumBins - 1;
    }
}

float fadingDepth(AnalysisFields& f) {
    float largest = 0;
    for (int32_t k = 0; k < f.FTotalSamples; ++k) {
        const auto j = static_cast<size_t>(k);
        // FPower is overwritten with each raw sample's amplitude, replacing the smoothed power
        // findParts read, so this has to run after the parts are found.
        f.FPower[j] = std::sqrt(f.FRawI[j] * f.FRawI[j] + f.FRawQ[j] * f.FRawQ[j]);
        largest = std::max(largest, f.FPower[j]);
    }
    if (largest <= 0) {
        return 0;
    }
    const float width = largest / kFadingBins;
    std::array<int32_t, kFadingBins> bins{};
    for (int32_t k = 0; k < f.FTotalSamples; ++k) {
        const auto bin = std::min<int64_t>(roundToInt64(at(f.FPower, k) / width), 99);
        ++at(bins, bin);
    }
    // lowBin and highBin are the first bins, from the bottom and from the top, whose running count
    // passes 2% of the samples, so the quietest and loudest 2% are ignored.
    const float limit = 0.02f * static_cast<float>(f.FTotalSamples);
    int32_t lowBin = 0;
    for (int32_t b = 0, sum = 0; b < kFadingBins; ++b) {
        sum += at(bins, b);
        if (static_cast<float>(sum) > limit) {
            lowBin = b;
            break;
        }
    }
    int32_t highBin = 0;
    for (int32_t b = kFadingBins - 1, sum = 0; b >= 0; --b) {
        sum += at(bins, b);
        if (static_cast<float>(sum) > limit) {
            highBin = b;
            break;
        }
    }
    const float lo = static_cast<float>(lowBin) * width;
    const float hi = static_cast<float>(highBin) * width;
    // The spread between the two levels in percent of their sum; e.g. bins 10 and 90 give (90 −
    // 10) × 100 / 100 = 80.
    return hi + lo == 0 ? 0.0f : (hi - lo) * 100 / (hi + lo);
}

} // namespace

// A first pass that fails leaves count negative, so the second fails too and the samples stay as
// they were; a second pass that fails keeps the first pass's output.
void FirTwoPass(const LowPassFilter& filter, float* x, float* y, int32_t& count) {
    for (int pass = 0; pass < 2; ++pass) {
        firPass(filter.taps, x, y, count);
    }
    // A negative count would reach every later loop and size; nothing is left valid.
    count = std::max(count, 0);
}

void Filter(AnalysisFields& f, int32_t target, int32_t start, float band, int32_t& count) {
    const LowPassFilter& filter = at(filterTable(), chooseFilter(band));
    float* x = target == 0 ? f.FRawI.data() : f.FFiltI.data();
    float* y = target == 0 ? f.FRawQ.data() : f.FFiltQ.data();
    FirTwoPass(filter, x + start, y + start, count);
}

void PartFilter(AnalysisFields& f, int32_t target, int32_t start, int32_t& count) {
    Filter(f, target, start, at(f.FParts, f.FPart).Bandwidth, count);
}

int32_t FilterDec8(AnalysisFields& f) {
    const auto& table = filterTable();
    const std::vector<float>& h2 = table[2].taps;
    const std::vector<float>& h4 = table[4].taps;
    const std::vector<float>& h8 = table[8].taps;
    int32_t outputs = 0; // the same for both arrays
    for (float* data : {f.FFiltI.data(), f.FFiltQ.data()}) {
        // Each stage keeps about half of what the stage before left, less its tap count (and one
        // sample more after the first); a job too short ends with 0 outputs and returns −1.
        const int32_t a = halve(h2, data, f.FTotalSamples - static_cast<int32_t>(h2.size()));
        const int32_t b = halve(h4, data, a - 1 - static_cast<int32_t>(h4.size()));
        outputs = halve(h8, data, b - 1 - static_cast<int32_t>(h8.size()));
    }
    return outputs - 1;
}

void Equalizer(AnalysisFields& f, int32_t mode) {
    const int64_t shift = equalise(f, mode, 0, f.FTotalSamples);
    f.FResult.Frequency = saturate(int64_t{f.FResult.Frequency} + shift);
}

void PartEqualizer(AnalysisFields& f, int32_t mode, int32_t start, int32_t count) {
    const int64_t shift = equalise(f, mode, start, count);
    TPartResult& part = at(f.FParts, f.FPart);
    part.Frequency = saturate(int64_t{part.Frequency} + shift);
}

int32_t PartSamples(const AnalysisFields& f, int32_t p) {
    return at(f.FPartEnd, p) - at(f.FPartStart, p);
}

bool IsLongPart(const AnalysisFields& f, int32_t p) {
    return PartSamples(f, p) > kLongPart;
}

void DetectFading(AnalysisFields& f) {
    TRecognResult& result = f.FResult;
    result.ClassVP = kClassUndecided;
    result.ClassVM = ModulationCode::Undecided;
    result.Frequency = f.FTask.Frequency;

    const float p = f.FBlockCount > 0 ? f.FPowerSum / static_cast<float>(f.FBlockCount) : 0.0f;
    f.FPowerSum = p;
    f.FMeanPower = p;

    // A silent job has no histogram to speak of: it stays one part, below.
    const float step = f.FEnergy / kHistogramBins;
    // FPartCount starts at 0 so a silent job, which skips findParts, ends as the single whole-job
    // part below; the threshold must come from FEnergy before wholeJobSpectra overwrites it.
    f.FPartCount = 0;
    if (step > 0) {
        findParts(f, partThreshold(f, step));
    }

    // A mean power of 1e6 gives 60 dB before the two corrections; no power counts as 0 dB.
    const int64_t level = p > 0 ? roundToInt64(10 * std::log10(static_cast<double>(p))) : 0;
    result.Level = saturate(level + f.FTask.LevelCorr1 + f.FTask.LevelCorr2);
    result.LevelCopy = result.Level;

    wholeJobSpectra(f);

    bool longPart = false;
    for (int32_t i = 0; i < f.FPartCount; ++i) {
        longPart = longPart || IsLongPart(f, i);
    }
    // With no part over 2000 samples the split is dropped and the whole job is one part, e.g. when
    // the parts have 1500 and 1800 samples.
    if (!longPart) {
        f.FPartCount = 1;
        f.FPartStart[0] = 0;
        f.FPartEnd[0] = f.FTotalSamples - 1;
    }

    bandWindow(f);
    result.FadingDepth = fadingDepth(f);
}

} // namespace recognition
