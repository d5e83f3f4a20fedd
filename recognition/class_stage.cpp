/*
 * Decides the transmission class of the current part. PartExecVP fits the spectrum model of every
 * loaded, enabled class whose band fits the job's band, ranks the match figures, and tries the
 * best three in order: first ProperDomain, then the individual test that the class's Modulation
 * selects through IndividChar. IndividChar sets the lag and frequency shift, equalises and filters
 * the part, and then runs a spectrum correlation, the keying test, the eight-line stability test,
 * the two-phase spectrum or the lagged-product picture. Between trials the part's fields are
 * restored from a snapshot and length is reset from FSavedLen.
 */
#include "recognition/class_stage.h"

#include "platform/core/rounding.h"
#include "recognition/class_model_fit.h"
#include "recognition/keying_speed.h"
#include "recognition/lag_products.h"
#include "recognition/robust_level.h"
#include "recognition/signal_conditioning.h"
#include "recognition/spectra.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace recognition {

using platform::roundToInt;
using platform::truncToInt;

namespace {

constexpr int32_t kCandidates = 3;
constexpr int32_t kShortClass = 16; // a short part of class 4 is class 16, and back
constexpr int32_t kLongClass = 4;
constexpr int32_t kLengthBorder = 3000;
constexpr int32_t kProductLag = 4;

// Bit i of the job's ClassMask; class 31 is never enabled.
bool classEnabled(const AnalysisFields& f, int32_t i) {
    // The mask is shifted as unsigned, so a set high bit is read as a plain bit and is not
    // sign-extended.
    return i >= 0 && i < kMaxClasses - 1 && (static_cast<uint32_t>(f.FTask.ClassMask) >> i & 1u);
}

// The reference that a spectrum test correlates with: the class numbered by c, when that
// is a class at all.
float referenceFit(const ReferenceAlphabet& alphabet, const TTransmissionClass& c,
                   const WideSpectrum& spectrum) {
    // Returning 0 makes every spectrum test fail, because each threshold needs a fit above 0.82.
    if (c.Number < 0 || c.Number >= kMaxClasses) {
        return 0;
    }
    // The lag that the correlation finds is not used here.
    int32_t lag = 0;
    return CorrelateWithReference(at(alphabet.Classes, c.Number), spectrum, lag);
}

// The part's filtered samples taken every second one from `first`, as one spectrum.
void everySecondSpectrum(AnalysisFields& f, int32_t first, int32_t half, WideSpectrum& s) {
    for (int32_t k = 0; k < half; ++k) {
        at(f.FWorkA, k) = at(f.FFiltI, first + 2 * k);
        at(f.FWorkB, k) = at(f.FFiltQ, first + 2 * k);
    }
    AverageSpectrum1024(f.fft.EJFFT1024, f.FWorkA.data(), f.FWorkB.data(), s, half);
}

// Takes the average spectrum of the even samples and of the odd samples, each over half the
// length, adds them bin by bin, and scales the sum to a peak of 1 before correlating it with the
// class's reference.
float twoPhaseFit(AnalysisFields& f, const ReferenceAlphabet& alphabet, const TTransmissionClass& c,
                  int32_t start, int32_t length) {
    const int32_t half = length / 2;
    // The work buffers only ever grow to hold half the part; a negative length asks for no room.
    const auto room = static_cast<size_t>(std::max(half, 0));
    f.FWorkA.resize(std::max(f.FWorkA.size(), room));
    f.FWorkB.resize(std::max(f.FWorkB.size(), room));
    WideSpectrum even{};
    WideSpectrum odd{};
    everySecondSpectrum(f, start, half, even);
    everySecondSpectrum(f, start + 1, half, odd);
    float largest = 0;
    for (size_t k = 0; k < even.size(); ++k) {
        even[k] += odd[k];
        largest = std::max(largest, even[k]);
    }
    // An all-zero sum stays zero instead of being divided by zero.
    if (largest > 0) {
        for (float& v : even) {
            v /= largest;
        }
    }
    return referenceFit(alphabet, c, even);
}

float spectrumFit(AnalysisFields& f, const ReferenceAlphabet& alphabet, const TTransmissionClass& c,
                  int32_t start, int32_t length) {
    WideSpectrum s{};
    AverageSpectrum1024(f.fft.EJFFT1024, f.FFiltI.data() + start, f.FFiltQ.data() + start, s,
                        length);
    return referenceFit(alphabet, c, s);
}

bool keyingTest(AnalysisFields& f, const TTransmissionClass& c, int32_t start, int32_t length) {
    TPartResult& part = at(f.FParts, f.FPart);
    part.ClassVM = c.Modulation;
    part.Positions = c.Positions;
    if (c.Modulation == ModulationCode::PhaseKeying && c.Positions != 2) {
        // Four-position keying is cut at the peak of this part's own lag-product picture.
        int32_t count = length;
        PartAKF(f, 1, start, count);
    }
    PartTLGSpeed(f, 1, start, length);
    const bool fits = KeyingFits(c, part.Speed, part.MeasuredSpacing);
    if (!fits) {
        part.ClassVM = ModulationCode::Undecided;
        part.Speed = 0;
    }
    // Either way the shift a host reads is the class's classifier number; the spacing
    // measured stays in the part's own figures.
    part.Shift = c.Number;
    return fits;
}

// The candidates: the three best match figures, the lower class first among equals, over
// the loaded classes and never fewer than slots 0 to 2.
std::array<int32_t, kCandidates> rankCandidates(const AnalysisFields& f, int32_t classCount) {
    // Slots that were not sorted keep their indices, so order[0..2] always names three slots. With
    // classCount 1, slots 0 to 2 are sorted, and slots 1 and 2 rank on the reset ClassMatch
    // figures.
    std::array<int32_t, kMaxClasses> order{};
    std::iota(order.begin(), order.end(), 0);
    const auto ranked = std::clamp(classCount, kCandidates, kMaxClasses);
    // A stable sort keeps the lower index first when two MatchCosB figures are equal.
    std::stable_sort(order.begin(), order.begin() + ranked, [&](int32_t a, int32_t b) {
        return at(f.FMatches, a).MatchCosB > at(f.FMatches, b).MatchCosB;
    });
    return {order[0], order[1], order[2]};
}

} // namespace

// Example: with class speed 50 and spacing 170, speeds 40 to 60 and shifts from 153 to 187 are
// accepted.
bool KeyingFits(const TTransmissionClass& c, int32_t speed, int32_t shift) {
    const double spacing = c.Spacing;
    return speed >= c.Speed - 10 && speed <= c.Speed + 10 && shift >= 0.9 * spacing &&
           shift <= 1.1 * spacing;
}

// For each of eight lines at fixed offsets from the model's position, takes that bin's variance
// over the rows divided by its squared mean, then averages over the lines that fall inside the
// spectrum. Classes with Spacing below 1 pass on steady lines (0.8 or less); the others pass on
// changing lines.
bool MultiChanEx(const AnalysisFields& f, const TTransmissionClass& c, const ClassMatch& match,
                 int32_t first, int32_t end) {
    first = std::max(first, 0);
    end = std::min(end, static_cast<int32_t>(f.FSpecRows.size()));
    const int32_t n = end - first;
    if (n <= 0) {
        return false;
    }
    // The offset in Hz becomes bins at 256 per sampleRate. With offset 0, c0 is 53 and the lines
    // sit at bins 30, 35, 41, 47, 53, 58, 64 and 70.
    const int32_t c0 = 53 - roundToInt(match.MatchOffset / f.sampleRate * 256);
    double sum = 0;
    int32_t lines = 0;
    for (const int32_t line : {-23, -18, -12, -6, 0, 5, 11, 17}) {
        const int32_t bin = c0 + line;
        // A model placed near the band's edge puts some lines outside the spectrum.
        if (bin < 0 || bin >= kSpectrumBins) {
            continue;
        }
        const auto b = static_cast<size_t>(bin);
        double m = 0;
        for (int32_t r = first; r < end; ++r) {
            m += at(f.FSpecRows, r)[b];
        }
        m /= n;
        double v = 0;
        // A bin whose mean is zero adds 0 but still counts as a line.
        if (m != 0) {
            for (int32_t r = first; r < end; ++r) {
                const double d = m - at(f.FSpecRows, r)[b];
                v += d * d;
            }
            // Example: row values 1 and 3 give m = 2 and v = (1 + 1) / (2 · 4) = 0.25.
            v /= n * m * m;
        }
        sum += v;
        ++lines;
    }
    if (lines == 0) {
        return false;
    }
    const double a = sum / lines;
    return c.Spacing < 1 ? a <= 0.8 : a > 0.8;
}

// Multiplies each sample by the conjugate of the sample four later and scales the product by the
// robust level g. Real and imaginary parts are truncated, moved up by 16 and clamped to 0..31, and
// each pair counts into a 16 × 16 picture of two-cell squares.
LaggedProductFigures LaggedProducts(AnalysisFields& f, int32_t start, int32_t& length) {
    f.FLag = kProductLag;
    TPartResult& part = at(f.FParts, f.FPart);
    const int32_t total = length;
    part.AnalysedLength = total;
    const float* i = f.FFiltI.data() + start;
    const float* q = f.FFiltQ.data() + start;
    f.FWorkP.resize(std::max(f.FWorkP.size(), static_cast<size_t>(std::max(total, 0))));
    const float g = RobustProductScale(i, q, total, f.FWorkP.data(), f.FLevelHist, 0.1);
    // Shortening by the lag keeps n + 4 inside the part.
    length = std::max(total - kProductLag, 0);
    const int32_t m = length;
    f.FResult.AcfLength = m / 3;
    std::array<std::array<int32_t, 16>, 16> picture{};
    for (int32_t n = 0; n < m; ++n) {
        const float re = (i[n] * i[n + kProductLag] + q[n] * q[n + kProductLag]) * g;
        const float im = (q[n] * i[n + kProductLag] - i[n] * q[n + kProductLag]) * g;
        // Example: re = 2.7 truncates to 2, becomes cell 18 and lands in row 9.
        const int32_t a = std::clamp(truncToInt(re) + 16, 0, 31);
        const int32_t b = std::clamp(truncToInt(im) + 16, 0, 31);
        ++at(at(picture, a / 2), b / 2);
    }
    // Columns 6..9 take truncated imaginary parts from −4 to 3. Rows 6..9 are the centre, and rows
    // 11..15 are real parts of 6 and above. The count is rounded to a percent of m.
    const auto share = [&](int32_t row0, int32_t row1) {
        int64_t sum = 0;
        for (int32_t r = row0; r <= row1; ++r) {
            for (int32_t c = 6; c <= 9; ++c) {
                sum += at(at(picture, r), c);
            }
        }
        return m > 0 ? roundToInt(static_cast<double>(sum) / m * 100) : 0;
    };
    return {share(6, 9), share(11, 15)};
}

bool LaggedProductsFit(const LaggedProductFigures& figures) {
    return figures.centre >= 15 && figures.centre <= 39 && figures.axis >= 14 && figures.axis <= 39;
}

// Writes the class's band into the part and sets FLag from CorrTau · sampleRate / band, truncated
// and 0 for a non-positive band; CorrTau 1 at 8000 samples a second and band 2000 gives 4. The
// part is shifted by minus the match offset, then equalised and filtered before the chosen test.
bool IndividChar(AnalysisFields& f, const ReferenceAlphabet& alphabet, const TTransmissionClass& c,
                 const ClassMatch& match, int32_t start, int32_t& length) {
    TPartResult& part = at(f.FParts, f.FPart);
    part.Bandwidth = c.Band;
    f.FLag = part.Bandwidth > 0 ? truncToInt(c.CorrTau * f.sampleRate / part.Bandwidth) : 0;
    f.FFreqShift = -match.MatchOffset;
    PartEqualizer(f, 1, start, length);
    PartFilter(f, 1, start, length);
    switch (c.Modulation) {
    case ClassTest::ReferenceSpectrum: {
        const float fit = spectrumFit(f, alphabet, c, start, length);
        return fit > 0.82f && fit <= 1;
    }
    case ClassTest::AmplitudeKeying:
    case ClassTest::PhaseKeying:
    case ClassTest::FrequencyKeying:
        return keyingTest(f, c, start, length);
    case ClassTest::SteadyLines: {
        const float fit = spectrumFit(f, alphabet, c, start, length);
        // The part's start and end, divided by 256, select the spectrum rows.
        return fit > 0.85f && fit <= 1 &&
               MultiChanEx(f, c, match, at(f.FPartStart, f.FPart) / 256,
                           at(f.FPartEnd, f.FPart) / 256);
    }
    case ClassTest::TwoPhaseSpectrum: {
        const float fit = twoPhaseFit(f, alphabet, c, start, length);
        return fit > 0.89f && fit <= 1;
    }
    case ClassTest::LaggedProducts:
        return LaggedProductsFit(LaggedProducts(f, start, length));
    // A Modulation value that names no test rejects the class.
    default:
        return false;
    }
}

bool PartExecVP(AnalysisFields& f, const ReferenceAlphabet& alphabet, int32_t start,
                int32_t& length) {
    // An empty mask returns at once, and the part and the match figures stay untouched.
    if (f.FTask.ClassMask == 0) {
        return false;
    }
    const int32_t classCount = std::clamp(alphabet.ClassCount, 0, kMaxClasses);
    std::array<bool, kMaxClasses> matched{};
    // Classes that are not fitted keep the reset figures, so their ranking is settled.
    f.FMatches.fill(ClassMatch{});
    for (int32_t i = 0; i < classCount; ++i) {
        const TTransmissionClass& c = at(alphabet.Classes, i);
        const bool loaded = (alphabet.LoadedMask >> i & 1u) != 0;
        // A class is fitted only when its band does not exceed the job's band.
        if (loaded && classEnabled(f, i) && static_cast<float>(f.FTask.Band) >= c.Band) {
            SpPatternMatch(f, c, at(f.FMatches, i));
            at(matched, i) = true;
        }
    }
    TPartResult& part = at(f.FParts, f.FPart);
    // Each trial starts from the part as it came, so that a rejected class leaves nothing
    // (its shift, speed, positions or frequency) in the next one's way.
    const TPartResult before = part;
    const auto restore = [&] {
        part.Frequency = before.Frequency;
        part.Shift = before.Shift;
        part.MeasuredSpacing = before.MeasuredSpacing;
        part.Speed = before.Speed;
        part.ClassVM = before.ClassVM;
        part.Positions = before.Positions;
    };
    // FSavedLen keeps the caller's length, because each trial may shorten length.
    f.FSavedLen = length;
    bool accepted = false;
    for (const int32_t candidate : rankCandidates(f, classCount)) {
        length = f.FSavedLen;
        restore();
        const auto index = static_cast<size_t>(candidate);
        const TTransmissionClass& c = alphabet.Classes[index];
        // A class left out of the matching still ranks, but is never taken.
        if (!matched[index] || !ProperDomain(c, f.FMatches[index], f.FEnergy)) {
            continue;
        }
        if (IndividChar(f, alphabet, c, f.FMatches[index], start, length)) {
            part.ClassVP = candidate;
            // The score is the match figure in truncated percent; 0.876 gives 87.
            part.Score = truncToInt(100 * f.FMatches[index].MatchCosB);
            accepted = true;
            break;
        }
    }
    if (!accepted) {
        restore();
        return false;
    }
    // Two classes of the alphabet differ only in the length of their transmissions.
    if (part.ClassVP == kLongClass && length < kLengthBorder && classEnabled(f, kShortClass)) {
        part.ClassVP = kShortClass;
    } else if (part.ClassVP == kShortClass && length > kLengthBorder &&
               classEnabled(f, kLongClass)) {
        part.ClassVP = kLongClass;
    }
    return true;
}

} // namespace recognition
