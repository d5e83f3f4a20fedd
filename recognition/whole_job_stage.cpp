/*
 * Runs the tests that judge a whole job, all through the shared AnalysisFields: the samples in
 * FFiltI/FFiltQ, their spectra, FTotalSamples and the FResult record they write. Right_SNR only
 * reads the spectra and sets the level figure and Score. NON_MorseKey_AM finds the strongest
 * three-bin line, shifts it to the centre with Equalizer and checks its width with
 * NarrowCarrierTest. It then tells a carrier, AM speech (FormantAnalysis mode 0) or Morse keying
 * apart. Test_SSB_Tlph picks the better sideband reference, shifts and filters the job, and
 * confirms speech with FormantAnalysis mode 1 against FormantTable. When a test fails after
 * shifting, refuse puts the job's own frequency back.
 */
#include "recognition/whole_job_stage.h"

#include "platform/core/rounding.h"
#include "recognition/class_model_fit.h"
#include "recognition/line_keying.h"
#include "recognition/signal_conditioning.h"

#include <algorithm>
#include <cmath>

namespace recognition {

using platform::roundToInt;
using platform::truncToInt;

// Columns are x low, x high, V low, V high, all open borders. Neighbouring x ranges overlap by
// one, so order matters: x = 114.5 lies in rows 0 and 1, and row 0 wins because it comes first.
const std::array<FormantRow, 11> FormantTable{{
    {-115, 115, 500, 1500},
    {114, 345, 500, 1500},
    {344, 575, 500, 2250},
    {574, 805, 500, 2600},
    {804, 1035, 565, 7000},
    {1034, 1265, 600, 12000},
    {1264, 1495, 650, 14000},
    {1494, 1725, 800, 15000},
    {1724, 1955, 950, 16000},
    {1954, 2185, 1150, 18000},
    {2184, 2415, 1300, 16000},
}};

namespace {

// The line figure must lie strictly above this; exactly 0.76 is no carrier.
constexpr float kCarrierFigure = 0.76f;
constexpr float kNarrowBandwidth = 170.0f;
constexpr float kVoiceBandwidth = 4000.0f;
constexpr float kSidebandBandwidth = 2200.0f;

// Counts the bins strictly above t; two of the three are enough, so one weak bin inside a line
// does not break it.
bool twoOfThreeAbove(const std::array<float, kSpectrumBins>& s, int32_t a, int32_t b, int32_t c,
                     float t) {
    const int32_t n = (at(s, a) > t ? 1 : 0) + (at(s, b) > t ? 1 : 0) + (at(s, c) > t ? 1 : 0);
    return n >= 2;
}

// The tests that turn the job's samples may still answer no: the result keeps the job's
// own frequency then.
bool refuse(AnalysisFields& f) {
    // Only the frequency is put back; restoring the sample length and bandwidth is left to the
    // caller.
    f.FResult.Frequency = f.FTask.Frequency;
    return false;
}

} // namespace

// Because every comparison is strict, a value on a border falls to a neighbour or to −1. For
// example, x = 115 is not inside row 0, and 114 < 115 < 345 puts it in row 1.
int32_t formantRowOf(double x, double v) {
    for (size_t i = 0; i < FormantTable.size(); ++i) {
        const FormantRow& r = FormantTable[i];
        if (x > r.xLow && x < r.xHigh && v > r.vLow && v < r.vHigh) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Mode 0 spans 70 bins with a 14-bin gap after the second band; mode 1 spans 56 contiguous bins.
// Starts clamp so that the last band ends at bin 99 (29 + 56 + 14, 43 + 42 + 14). For c = 50 this
// gives 15, 29, 57, 71 in mode 0 and 22, 36, 50, 64 in mode 1.
std::array<int32_t, 4> formantBands(int32_t mode, int32_t c) {
    if (mode == 0) {
        const int32_t s0 = c - 35 < 0 ? 0 : c + 35 > 99 ? 29 : c - 35;
        return {s0, s0 + 14, s0 + 42, s0 + 56};
    }
    const int32_t s0 = c - 28 < 0 ? 0 : c + 28 > 99 ? 43 : c - 28;
    return {s0, s0 + 14, s0 + 28, s0 + 42};
}

bool Right_SNR(AnalysisFields& f) {
    TRecognResult& r = f.FResult;
    // LevelF is written before any early return, so it is set on every path.
    r.LevelF = static_cast<float>(r.Level);
    if (r.Level < 1) {
        r.Score = 99;
        return false;
    }
    // These failures leave Score as it was; only a missing level sets it.
    if (f.FEnergy > 32.0f || r.Level < f.FTask.MinLevel) {
        return false;
    }
    // The normalised spectrum's shape: many empty bins, or the bins above a third
    // outweighing the low ones half again.
    float sLow = 0;
    float sHigh = 0;
    int32_t nLow = 0;
    int32_t nZero = 0;
    for (const float v : f.FNormSpec) {
        if (v <= 0.33f) {
            sLow += v;
            ++nLow;
            nZero += v == 0 ? 1 : 0;
        } else {
            sHigh += v;
        }
    }
    // Empty bins count among the low ones, yet more than 15 of them pass alone. For example, 60
    // low bins at 0.3 (18) against 40 at 1.0 (40) give 2.2 > 1.5 and pass.
    bool ok = nZero > 15 || (nLow >= 10 && (sLow == 0 || sHigh / sLow > 1.5f));
    // The averaged spectrum's peak must stand six times over its floor.
    const float mx = *std::max_element(f.FAvgSpec.begin(), f.FAvgSpec.end());
    const float mn = *std::min_element(f.FAvgSpec.begin(), f.FAvgSpec.end());
    // With a floor of 0 there is no ratio, so the peak itself is held against 6.
    if (mn == 0 ? mx < 6 : mx / mn < 6) {
        ok = false;
    }
    // A floor of 0 gives no ratio: the figure saturates, and a silent spectrum has none.
    const double ratio = mn > 0 ? static_cast<double>(mx) / mn : mx > 0 ? HUGE_VAL : 0.0;
    // Score is written even when ok is false. A peak 6 times the floor gives 100·(1 − 6/20) = 70,
    // 20 times gives 0, and 60 over 1 gives −200.
    r.Score = mx == 0 && mn == 0 ? 99 : roundToInt(100 * (1 - ratio / 20));
    return ok;
}

bool NarrowCarrierTest(AnalysisFields& f) {
    // The decimation works in place; the equalised samples are needed again afterwards.
    const auto n = static_cast<size_t>(f.FTotalSamples);
    // FilterDec8 overwrites FFiltI/FFiltQ, and callers filter these samples again afterwards, so
    // they are copied out and restored below.
    f.FWorkA.assign(f.FFiltI.begin(), f.FFiltI.begin() + static_cast<ptrdiff_t>(n));
    f.FWorkB.assign(f.FFiltQ.begin(), f.FFiltQ.begin() + static_cast<ptrdiff_t>(n));
    const int32_t m = FilterDec8(f);
    // At least one block is taken, so a job of fewer than 2048 samples is still measured.
    const int32_t blocks = std::max(m / 256, 1);
    // A short job leaves fewer than 256 decimated samples: the first block is padded.
    for (int32_t k = std::max(m + 1, 0); k < 256 && static_cast<size_t>(k) < f.FFiltI.size(); ++k) {
        at(f.FFiltI, k) = 0;
        at(f.FFiltQ, k) = 0;
    }
    std::array<float, kSpectrumBins> s{};
    SpectrumRow row{};
    for (int32_t b = 0; b < blocks; ++b) {
        const size_t blockStart = 256 * static_cast<size_t>(b);
        // Each 256-sample block's spectrum row is summed into s, so a keyed line widens s just as
        // its keying spreads it.
        f.fft.EJFFT256.CalculateFFT_f(256, f.FFiltI.data() + blockStart, row.data(),
                                      f.FFftIm.data(), f.FFftRe.data(),
                                      f.FFiltQ.data() + blockStart);
        for (size_t k = 0; k < s.size(); ++k) {
            s[k] += row[k];
        }
    }
    std::copy(f.FWorkA.begin(), f.FWorkA.begin() + static_cast<ptrdiff_t>(n), f.FFiltI.begin());
    std::copy(f.FWorkB.begin(), f.FWorkB.begin() + static_cast<ptrdiff_t>(n), f.FFiltQ.begin());

    // Bins count as part of the line above a fifth of the summed peak.
    const float t = *std::max_element(s.begin(), s.end()) / 5;
    int32_t left = -1;
    for (int32_t i = 1; i <= 97; ++i) {
        if (twoOfThreeAbove(s, i, i + 1, i + 2, t)) {
            left = i + 1;
            break;
        }
    }
    // No bin stands out, so nothing is wide; this counts as narrow.
    if (left < 0) {
        return true;
    }
    int32_t j = 1;
    for (int32_t k = 98; k >= 2; --k) {
        if (twoOfThreeAbove(s, k, k - 1, k - 2, t)) {
            j = k;
            break;
        }
    }
    // left and j − 1 are the middles of the first and last qualifying triples. For two tones 3
    // bins apart, each with its two side bins, the outer edges are 5 apart: narrow. Tones 4 bins
    // apart give 6: not narrow.
    return (j - 1) - left <= 5;
}

bool FormantAnalysis(AnalysisFields& f, int32_t mode, int32_t c, int32_t* row) {
    if (mode != 0 && mode != 1) {
        return false;
    }
    const std::array<int32_t, 4> s = formantBands(mode, c);
    // Limited both by the whole 256-sample blocks and by the spectrum rows held.
    const int32_t blocks =
        std::min(f.FTotalSamples / 256, static_cast<int32_t>(f.FSpecRows.size()));
    if (blocks <= 0) {
        return false;
    }
    const auto bandSum = [&](const SpectrumRow& spectrum, int32_t k) {
        float sum = 0;
        for (int32_t b = at(s, k); b < at(s, k) + 14; ++b) {
            sum += at(spectrum, b);
        }
        return sum;
    };
    // The mean of each band: its sum in the averaged spectrum.
    std::array<double, 4> mean{};
    for (int32_t k = 0; k < 4; ++k) {
        at(mean, k) = bandSum(f.FAvgSpec, k);
    }
    // Over the rows, the squared deviations of each band and the products of neighbouring
    // bands' deviations.
    std::array<double, 4> sq{};
    std::array<double, 3> cross{};
    for (int32_t r = 0; r < blocks; ++r) {
        std::array<double, 4> d{};
        for (int32_t k = 0; k < 4; ++k) {
            at(d, k) = bandSum(at(f.FSpecRows, r), k) - at(mean, k);
            at(sq, k) += at(d, k) * at(d, k);
        }
        for (size_t k = 0; k < 3; ++k) {
            cross[k] += d[k] * d[k + 1];
        }
    }
    // The variation V of each band relative to its mean, where the band carries anything,
    // and the covariation C of neighbours, each scaled by the roots of their two V.
    const double th = 4.0 * blocks / 64;
    const double scale = 640.0 / blocks;
    std::array<double, 4> v{};
    for (size_t k = 0; k < 4; ++k) {
        // A band swinging by ±e of its mean gives sq = blocks·e²·mean², so V = 640·e². For
        // example, e = 0.5 gives 160 per band and 640 for all four.
        v[k] = mean[k] > th ? scale * sq[k] / (mean[k] * mean[k]) : 1.0;
    }
    double sumV = v[0] + v[1] + v[2] + v[3];
    double sumC = 0;
    for (size_t k = 0; k < 3; ++k) {
        double ck =
            mean[k] > th && mean[k + 1] > 0 ? scale * cross[k] / (mean[k] * mean[k + 1]) : 1.0;
        const double product = v[k] * v[k + 1];
        if (product != 0) {
            // Dividing by the roots of the two V cancels the scaling, leaving each C as the
            // neighbours' correlation, between −1 and 1.
            ck /= std::sqrt(product);
        }
        sumC += ck;
    }
    // Mode 0: bands swinging strongly and together; mode 1: a row of the formant table.
    if (mode == 0) {
        return sumV > 550 && 1000 * sumC >= 800;
    }
    // Swings of {+,+,−,−} give C = 1 − 1 + 1 = 1, so x = 450. With V = 640 that falls in row 2
    // (344..575, 500..2250).
    const double x = 1000 * sumC - 550;
    if (x < -115 || x > 3215) {
        return false;
    }
    const int32_t found = formantRowOf(x, sumV);
    // row is written only in mode 1 and only once x passed the range check, so it may keep its
    // earlier value.
    if (row != nullptr) {
        *row = found;
    }
    return found >= 0;
}

bool NON_MorseKey_AM(AnalysisFields& f, const ReferenceAlphabet& alphabet) {
    // A band of fewer than three bins holds no line figure.
    if (f.FBandHi - 2 < f.FBandLo || !(f.FEnergy > 0)) {
        return false;
    }
    int32_t c = f.FBandLo;
    float best = 0;
    // The first triple always seeds best, so c is defined even on an all-zero band; c is the
    // triple's start and its middle bin is c + 1.
    for (int32_t i = f.FBandLo; i <= f.FBandHi - 2; ++i) {
        const auto k = static_cast<size_t>(i);
        const float w = 0.56f * (f.FNormSpec[k] + f.FNormSpec[k + 2]) + f.FNormSpec[k + 1];
        if (i == f.FBandLo || w > best) {
            best = w;
            c = i;
        }
    }
    const float v = best / std::sqrt(2.12f * f.FEnergy);
    if (v <= kCarrierFigure) {
        return false;
    }
    TRecognResult& r = f.FResult;
    // Shifts by (c − 49) bins, which brings the triple's middle bin c + 1 to bin 50. For example,
    // c = 59 gives 10 bins of rate/256.
    f.FFreqShift = static_cast<float>(c - 49) * f.sampleRate / 256;
    Equalizer(f, 1);
    if (!NarrowCarrierTest(f)) {
        return refuse(f);
    }
    r.Score = roundToInt(100 * v);
    const int32_t lastRow = f.FTotalSamples / 256 - 1;
    int32_t k = lastRow;
    std::vector<int32_t> crossings;
    const float jump = KeyingCrossings(f.FSpecRows, crossings, c, k);
    // A line that is not keyed is AM speech when its bands swing together, else a plain carrier;
    // either way the samples are filtered to that bandwidth.
    if (!isKeyedLine(jump, k)) {
        if (FormantAnalysis(f, 0, c)) {
            r.Bandwidth = kVoiceBandwidth;
            r.ClassVP = alphabet.ClassAM;
            r.ClassVM = ModulationCode::AmplitudeKeying;
            r.Positions = 0;
        } else {
            r.Bandwidth = kNarrowBandwidth;
            r.ClassVP = alphabet.ClassNON;
            r.ClassVM = ModulationCode::Carrier;
        }
        Filter(f, 1, 0, r.Bandwidth, f.FTotalSamples);
        return true;
    }
    // The pauses are judged against the job's rows, not against the crossing count.
    if (!hasMorsePause(crossings, k, lastRow)) {
        return refuse(f);
    }
    r.ClassVM = ModulationCode::AmplitudeKeying;
    r.Positions = 2;
    r.Bandwidth = kNarrowBandwidth;
    Filter(f, 1, 0, kNarrowBandwidth, f.FTotalSamples);
    r.Speed = 0;
    r.ClassVP = alphabet.ClassCW;
    return true;
}

bool Test_SSB_Tlph(AnalysisFields& f, const ReferenceAlphabet& alphabet) {
    // The reference matches run only when the task's class mask holds the sideband bit.
    if ((static_cast<uint32_t>(f.FTask.ClassMask) & alphabet.SsbBit) == 0) {
        return false;
    }
    ClassMatch upper;
    ClassMatch lower;
    SpPatternMatch(f, alphabet.UsbReference, upper);
    SpPatternMatch(f, alphabet.LsbReference, lower);
    if (upper.MatchCosB == 0 && lower.MatchCosB == 0) {
        return false;
    }
    // A tie goes to the lower sideband.
    const bool isUpper = upper.MatchCosB > lower.MatchCosB;
    const TTransmissionClass& candidate = isUpper ? alphabet.UsbReference : alphabet.LsbReference;
    const ClassMatch& match = isUpper ? upper : lower;
    if (match.MatchCosB < candidate.CosMin || match.MatchCosB > candidate.CosMax ||
        !ProperDomain(candidate, match, f.FEnergy)) {
        return false;
    }
    TRecognResult& r = f.FResult;
    // Filter shortens FTotalSamples, so the length and bandwidth are kept for a failed speech
    // test; the earlier returns changed nothing.
    f.FSavedLen = f.FTotalSamples;
    const float savedBandwidth = r.Bandwidth;
    r.Bandwidth = kSidebandBandwidth;
    f.FFreqShift = -match.MatchOffset;
    Equalizer(f, 1);
    Filter(f, 1, 0, kSidebandBandwidth, f.FTotalSamples);
    // The match offset in bins, taken from bin 50, is the centre for the formant bands.
    const int32_t c = roundToInt(50 - match.MatchOffset * 256 / f.sampleRate);
    if (!FormantAnalysis(f, 1, c)) {
        f.FTotalSamples = f.FSavedLen;
        r.Bandwidth = savedBandwidth;
        return refuse(f);
    }
    r.ClassVM = ModulationCode::SingleSideband;
    r.Score = truncToInt(100 * match.MatchCosB);
    r.Positions = 0;
    r.Speed = 0;
    return true;
}

} // namespace recognition
