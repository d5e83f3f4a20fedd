/*
 * Decides one part's modulation class, band, frequency shift, lag and speed. PartExecVM finds
 * lines in a 50-bin spectrum of 128-sample blocks: none marks the part unusable, one gives the
 * band, and two or three near centre bin 25 are tested for the opposed rise and fall of two tones.
 * After equalising and building a 100-bin spectrum of 256-sample blocks, the part takes the
 * two-tone tests, the keyed path (amplitude keying allowed and over 14 % weak samples) or the
 * plain tests. Each path first has lagFor set FLag and the lag products counted; the speed follows
 * when a test set positions.
 */
#include "recognition/modulation_stage.h"

#include "platform/core/rounding.h"
#include "recognition/keying_speed.h"
#include "recognition/lag_products.h"
#include "recognition/line_keying.h"
#include "recognition/signal_conditioning.h"
#include "recognition/spectra.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace recognition {

using platform::roundToInt;
using platform::truncToInt;

namespace {

// In the line spectrum, bin 25 stands for the tuned frequency, as takeBand and the line choice
// measure from it.
constexpr int32_t kLineBins = 50;
constexpr float kLineLevel = 0.2f;
constexpr float kNoLineBandwidth = 4000.0f;
// The lag of a part up to 2000 Hz wide, as a share of one over its band.
constexpr double kNarrowLagFactor = 0.8;

// The keyed path. Its line is sought within three bins of the tuned frequency (bin 50),
// its band measured at a fifth, an eighth and a twelfth of the peak within 4000 Hz, and
// the fifth's band taken when it is more than twice the eighth's.
constexpr int32_t kKeyedCentreLow = 47;
constexpr int32_t kKeyedCentreHigh = 53;
constexpr float kKeyedEdgeLevel = 0.2f;
constexpr float kKeyedLowEdgeLevel = 0.125f;
constexpr float kKeyedLowestEdgeLevel = 1.0f / 12;
constexpr float kKeyedMaxBand = 4000;
constexpr float kKeyedBandRatio = 2;
// A keying speed above 300 Bd is no keying but a carrier; above 40 Bd it is a keyed
// signal of its own speed; slower keying is Morse or a switched carrier.
constexpr int32_t kKeyedSpeed = 40;
constexpr int32_t kCarrierSpeed = 300;
// A slow keyed line wider than 200 Hz at half its peak (sought within 800 Hz) is neither:
// undecided, with no score measured.
constexpr float kSlowLineLevel = 0.5f;
constexpr float kSlowLineMaxBand = 800;
constexpr float kSlowLineWidest = 200;
constexpr int32_t kNoScoreMeasured = 99;

// A value of the 100-bin spectrum; bins outside it count as empty.
float bin(const AnalysisFields& f, int32_t k) {
    return k >= 0 && k < kSpectrumBins ? at(f.FNormSpec, k) : 0.0f;
}

// Counts how many of bins k, k + 1 and k + 2 exceed level; the line searches ask for two of the
// three, so a single outlying bin neither starts nor ends a line.
int32_t countAbove(const AnalysisFields& f, int32_t k, float level) {
    return (bin(f, k) > level ? 1 : 0) + (bin(f, k + 1) > level ? 1 : 0) +
           (bin(f, k + 2) > level ? 1 : 0);
}

int32_t countBelow(const AnalysisFields& f, int32_t k, float level) {
    return (bin(f, k) < level ? 1 : 0) + (bin(f, k + 1) < level ? 1 : 0) +
           (bin(f, k + 2) < level ? 1 : 0);
}

// The three-bin smoothing of FAvgSpec's first n bins into FNormSpec, ends copied.
void smooth(AnalysisFields& f, int32_t n) {
    f.FNormSpec[0] = f.FAvgSpec[0];
    at(f.FNormSpec, n - 1) = at(f.FAvgSpec, n - 1);
    for (int32_t k = 1; k < n - 1; ++k) {
        const auto j = static_cast<size_t>(k);
        f.FNormSpec[j] = (f.FAvgSpec[j - 1] + f.FAvgSpec[j] + f.FAvgSpec[j + 1]) / 3;
    }
}

void scaleToPeak(AnalysisFields& f, int32_t n) {
    const float largest = *std::max_element(f.FNormSpec.begin(), f.FNormSpec.begin() + n);
    // A spectrum with no positive bin is zeroed rather than divided by its peak.
    const float scale = largest > 0 ? 1 / largest : 0.0f;
    for (int32_t k = 0; k < n; ++k) {
        at(f.FNormSpec, k) *= scale;
    }
}

// The 50-bin line spectrum of the part's raw samples, 128 at a time.
void lineSpectrum(AnalysisFields& f, int32_t start, int32_t length) {
    const int32_t blocks = length / 128;
    // The row store only grows, so rows of a longer earlier part may remain past the current
    // count; twoTone reads only the first length / 128 rows.
    f.FLineRows.resize(std::max(f.FLineRows.size(), static_cast<size_t>(blocks)));
    f.FAvgSpec.fill(0);
    for (int32_t b = 0; b < blocks; ++b) {
        const size_t blockStart = static_cast<size_t>(start) + 128 * static_cast<size_t>(b);
        auto& row = at(f.FLineRows, b);
        f.fft.EJFFT128.CalculateFFT_f(128, f.FRawI.data() + blockStart, row.data(), f.FFftIm.data(),
                                      f.FFftRe.data(), f.FRawQ.data() + blockStart);
        for (size_t k = 0; k < row.size(); ++k) {
            f.FAvgSpec[k] += row[k];
        }
    }
    // With no whole block, the average stays zero, and findLines then finds no line.
    const float scale = blocks > 0 ? 1.0f / static_cast<float>(blocks) : 0.0f;
    for (int32_t k = 0; k < kLineBins; ++k) {
        at(f.FAvgSpec, k) *= scale;
    }
    smooth(f, kLineBins);
    const float least = *std::min_element(f.FNormSpec.begin(), f.FNormSpec.begin() + kLineBins);
    // Taking off 70 % of the floor before scaling lowers the noise against the peak: with floor
    // 0.1 and peak 1, the floor scales to 0.03 / 0.93 ≈ 0.032 and a bin at 0.3 to about 0.25.
    for (int32_t k = 0; k < kLineBins; ++k) {
        at(f.FNormSpec, k) -= 0.7f * least;
    }
    scaleToPeak(f, kLineBins);
}

// The 100-bin band spectrum of the part's (turned) raw samples into FSpecRows.
int32_t bandSpectrum(AnalysisFields& f, int32_t start, int32_t length) {
    // The block count is capped by the rows FSpecRows has and is answered as the number of
    // spectrum rows the keyed path later reads.
    const int32_t blocks = std::min(length / 256, static_cast<int32_t>(f.FSpecRows.size()));
    f.FAvgSpec.fill(0);
    for (int32_t b = 0; b < blocks; ++b) {
        BlockSpectrum(f, f.FRawI.data() + start, f.FRawQ.data() + start, b);
        for (size_t k = 0; k < f.FAvgSpec.size(); ++k) {
            f.FAvgSpec[k] += at(f.FSpecRows, b)[k];
        }
    }
    if (blocks > 0) {
        for (float& v : f.FAvgSpec) {
            v /= static_cast<float>(blocks);
        }
    }
    smooth(f, kSpectrumBins);
    scaleToPeak(f, kSpectrumBins);
    return blocks;
}

double lineHz(const AnalysisFields& f, double bins) {
    // A line bin is rate / 128 Hz wide, the spacing of a 128-point block.
    return bins * f.sampleRate / 128;
}

void takeBand(AnalysisFields& f, TPartResult& part, int32_t from, int32_t to) {
    f.FFreqShift = static_cast<float>(lineHz(f, (to + from - 50) / 2.0));
    part.Bandwidth = static_cast<float>(lineHz(f, to - from));
}

// Two lines whose rows rise and fall against each other are the two tones of one keying.
bool twoTone(const AnalysisFields& f, const SpectralLine& a, const SpectralLine& b, int32_t rows) {
    // Takes the first largest bin of each line in the scaled spectrum.
    const auto peak = [&](const SpectralLine& line) {
        int32_t best = line.start;
        for (int32_t k = line.start; k <= line.end; ++k) {
            if (at(f.FNormSpec, k) > at(f.FNormSpec, best)) {
                best = k;
            }
        }
        return static_cast<size_t>(best);
    };
    const size_t pa = peak(a);
    const size_t pb = peak(b);
    // The means come from FAvgSpec, which at this point still holds the averaged line spectrum; a
    // zero mean or no rows gives no two-tone decision.
    const double product = static_cast<double>(f.FAvgSpec[pa]) * f.FAvgSpec[pb];
    if (rows <= 0 || product <= 0) {
        return false;
    }
    double c = 0;
    for (int32_t r = 0; r < rows; ++r) {
        const auto& row = at(f.FLineRows, r);
        c += (row[pa] - f.FAvgSpec[pa]) * static_cast<double>(row[pb] - f.FAvgSpec[pb]);
    }
    // The normalised covariance must be below −0.15 over the rows, so that each tone is strong
    // while the other is weak.
    return -10 * c / rows / product > 1.5;
}

void ResolveLines(AnalysisFields& f, TPartResult& part, const std::vector<SpectralLine>& lines,
                  LineChoice choice, int32_t rows) {
    const auto e = static_cast<size_t>(choice.first);
    if (twoTone(f, lines[e], lines[e + 1], rows)) {
        takeBand(f, part, lines[e].start, lines[e + 1].end);
        part.ClassVM = ModulationCode::FrequencyKeying;
        return;
    }
    // Three lines that are not two tones leave the middle one as carrier; of two, the line nearer
    // bin 25 is the carrier, and the second one wins a tie.
    size_t carrier = e;
    if (choice.count == 3) {
        if (twoTone(f, lines[e + 1], lines[e + 2], rows)) {
            takeBand(f, part, lines[e + 1].start, lines[e + 2].end);
            part.ClassVM = ModulationCode::FrequencyKeying;
            return;
        }
        carrier = e + 1;
    } else if (std::abs(lines[e].end - 25) >= std::abs(lines[e + 1].start - 25)) {
        carrier = e + 1;
    }
    takeBand(f, part, lines[carrier].start, lines[carrier].end);
}

ModTestPermissions permissionsOf(const AnalysisFields& f, const ReferenceAlphabet& alphabet) {
    return {f.FTask.Options, f.FTask.ClassMask, alphabet.NonBit, alphabet.ClassNON};
}

void analyseProducts(AnalysisFields& f, TPartResult& part, int32_t target, int32_t start,
                     int32_t& length) {
    // PartFilter may change length. The filtered length becomes AnalysedLength, which PartAKF then
    // cuts by the lag, while length keeps the filtered count.
    PartFilter(f, target, start, length);
    part.AnalysedLength = length;
    PartAKF(f, target, start, part.AnalysedLength);
}

} // namespace

const TModTest& ModTestOf(ModTestKind::Kind kind) {
    // Searches ModTests linearly; a kind absent from the table throws rather than answering some
    // other test.
    const auto found = std::find_if(ModTests.begin(), ModTests.end(),
                                    [kind](const TModTest& t) { return t.kind == kind; });
    if (found == ModTests.end()) {
        throw std::logic_error("no modulation test of kind " + std::to_string(kind));
    }
    return *found;
}

void RunModTests(AnalysisFields& f, const ReferenceAlphabet& alphabet, const ModTestOrder& order) {
    for (const ModTestKind::Kind kind : order) {
        // The first test that claims the part ends the run, and the class that test set stands.
        if (CheckModTest(f, ModTestOf(kind), permissionsOf(f, alphabet))) {
            return;
        }
    }
    at(f.FParts, f.FPart).ClassVM = ModulationCode::Undecided;
}

int32_t KeyedLineCentre(const AnalysisFields& f) {
    // Takes the strongest of bins 47 .. 53 of the band spectrum, the earliest one on a tie.
    int32_t c = kKeyedCentreLow;
    for (int32_t k = kKeyedCentreLow + 1; k <= kKeyedCentreHigh; ++k) {
        if (at(f.FNormSpec, k) > at(f.FNormSpec, c)) {
            c = k;
        }
    }
    return c;
}

bool takesKeyedPath(int32_t options, int32_t weakSamples, int32_t length) {
    // The check length > 0 guards the division: 150 weak samples out of 1000 are 15 %, enough for
    // the keyed path.
    return (options & ModTestOption::AmplitudeKeying) != 0 && length > 0 &&
           weakSamples * 100.0 / length > 14;
}

bool settleKeyedSpeed(TPartResult& part, const ReferenceAlphabet& alphabet) {
    // Answers true when the part is settled: above 300 Bd it becomes an unmodulated carrier, and
    // above 40 Bd it keeps its measured speed. At 40 Bd or less the caller goes on to the Morse
    // checks.
    if (part.Speed > kCarrierSpeed) {
        part.ClassVP = alphabet.ClassNON;
        part.ClassVM = ModulationCode::Carrier;
        part.Positions = 0;
        part.Speed = 0;
        return true;
    }
    return part.Speed > kKeyedSpeed;
}

namespace {

void keyedPath(AnalysisFields& f, const ReferenceAlphabet& alphabet, TPartResult& part,
               int32_t start, int32_t& length, int32_t rows) {
    // Length and band are saved, so that a failed amplitude-keying test falls back to the plain
    // path with the values from before.
    f.FSavedLen = length;
    f.FSavedBand = part.Bandwidth;
    const int32_t c = KeyedLineCentre(f);
    // Each RevisionBand call also rewrites FFreqShift, so the shift kept is the one from the last
    // measurement made.
    const float b1 = RevisionBand(f, c, kKeyedEdgeLevel, kKeyedMaxBand);
    part.Bandwidth = RevisionBand(f, c, kKeyedLowEdgeLevel, kKeyedMaxBand);
    // The fifth-of-peak band is taken when it is more than twice the eighth's; otherwise the
    // twelfth's band is measured and taken. For example, 600 Hz against 250 Hz keeps 600 Hz.
    part.Bandwidth = b1 / part.Bandwidth > kKeyedBandRatio
                         ? b1
                         : RevisionBand(f, c, kKeyedLowestEdgeLevel, kKeyedMaxBand);
    // At 8000 samples/s, a 400 Hz band gives a lag of 0.8 × 8000 / 400 = 16.
    f.FLag = truncToInt(kNarrowLagFactor * f.sampleRate / part.Bandwidth);
    PartEqualizer(f, 1, start, length);
    analyseProducts(f, part, 1, start, length);
    // Only the amplitude-keying test decides whether the keyed reading holds.
    if (!CheckModTest(f, ModTestOf(ModTestKind::AmplitudeKeying), permissionsOf(f, alphabet))) {
        length = f.FSavedLen;
        part.Bandwidth = f.FSavedBand;
        f.FLag = lagFor(f, LagRule::B, start, length);
        analyseProducts(f, part, 0, start, length);
        RunModTests(f, alphabet, kPlainTestOrder);
        if (part.Positions != 0) {
            PartTLGSpeed(f, 0, start, length);
        }
        return;
    }
    PartTLGSpeed(f, 1, start, length);
    if (settleKeyedSpeed(part, alphabet)) {
        return;
    }
    // A slow keying whose line is 200 Hz or wider at half its peak is neither Morse nor a carrier.
    if (RevisionBand(f, c, kSlowLineLevel, kSlowLineMaxBand) >= kSlowLineWidest) {
        part.ClassVM = ModulationCode::Undecided;
        part.Positions = 0;
        part.Score = kNoScoreMeasured;
        return;
    }
    // k enters as the last spectrum row and comes back as the crossing count; with no rows it
    // comes back 0, and the part becomes a carrier.
    int32_t k = rows - 1;
    std::vector<int32_t> crossings;
    const float jump = KeyingCrossings(f.FSpecRows, crossings, c, k);
    // Enough sharp crossings with a long pause somewhere make Morse; ClassVM is not touched here.
    if (isKeyedLine(jump, k) && hasMorsePause(crossings, k, rows - 1)) {
        part.ClassVP = alphabet.ClassCW;
        part.Speed = 0;
        return;
    }
    // Slow keying without a Morse pause counts as a switched carrier.
    part.ClassVP = alphabet.ClassNON;
    part.ClassVM = ModulationCode::Carrier;
    part.Positions = 0;
    part.Speed = 0;
}

} // namespace

std::vector<SpectralLine> findLines(const AnalysisFields& f) {
    std::vector<SpectralLine> lines;
    // FBandLo and FBandHi are halved to index the 50-bin line spectrum.
    const int32_t last = f.FBandHi / 2 - 1;
    int32_t d = f.FBandLo / 2;
    while (d < last) {
        // A line starts at the middle bin of the first triple with two bins above 0.2 and ends
        // where two of three bins fall below 0.2, or at the band's end. Example: bins 0.1, 0.5 and
        // 0.6 from d = 10 start a line at bin 11.
        if (countAbove(f, d, kLineLevel) >= 2) {
            const int32_t start = d + 1;
            while (d < last && countBelow(f, d, kLineLevel) < 2) {
                ++d;
            }
            lines.push_back({start, d});
        } else {
            ++d;
        }
    }
    // With two or more lines, each line holding under 1/25 (4 %) of the total area is dropped; a
    // single line is kept whatever its area.
    if (lines.size() >= 2) {
        std::vector<float> areas;
        float total = 0;
        for (const SpectralLine& line : lines) {
            float area = 0;
            for (int32_t k = line.start; k <= line.end; ++k) {
                area += bin(f, k);
            }
            areas.push_back(area);
            total += area;
        }
        std::vector<SpectralLine> kept;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (areas[i] >= total / 25) {
                kept.push_back(lines[i]);
            }
        }
        lines = kept;
    }
    return lines;
}

LineChoice chooseLines(const std::vector<SpectralLine>& lines) {
    const auto n = static_cast<int32_t>(lines.size());
    const auto start = [&](int32_t i) { return at(lines, i).start; };
    const auto end = [&](int32_t i) { return at(lines, i).end; };
    // i becomes the first pair of neighbouring lines whose starts lie on either side of bin 25.
    int32_t i = -1;
    for (int32_t j = 0; j < n - 1; ++j) {
        if (start(j) < 25 && 25 < start(j + 1)) {
            i = j;
            break;
        }
    }
    if (i < 0) {
        // When no pair straddles 25, the first two lines are taken if the last line starts at 25
        // or beyond, and the last two otherwise.
        return start(n - 1) >= 25 ? LineChoice{2, 0} : LineChoice{2, n - 2};
    }
    if (i == 0) {
        // PartExecVM calls this only with three or more lines, so the triples exist. Two lines are
        // taken if the first reaches 25 or ends nearer to 25 than the second starts; otherwise the
        // first three.
        return end(0) >= 25 || 25 - end(0) < start(1) - 25 ? LineChoice{2, 0} : LineChoice{3, 0};
    }
    if (i == n - 2) {
        // At the end of the list the choice mirrors the first case: the last two lines, or the
        // last three.
        return start(n - 1) <= 25 || 25 - end(n - 2) > start(n - 1) - 25 ? LineChoice{2, n - 2}
                                                                         : LineChoice{3, n - 3};
    }
    // In the middle, the triple is centred on whichever of lines i and i + 1 lies nearer 25. For
    // example, line i ending at 20 and line i + 1 starting at 27 give lines i, i + 1 and i + 2.
    return end(i) < 25 && 25 - end(i) > start(i + 1) - 25 ? LineChoice{3, i} : LineChoice{3, i - 1};
}

float RevisionBand(AnalysisFields& f, int32_t c, float level, float maximum) {
    // Band-spectrum bins are rate / 256 Hz wide, and bin 50 is the tuned frequency; h is half of
    // maximum in bins, so 4000 Hz at 8000 samples/s gives h = 64.
    const double binHz = f.sampleRate / 256.0;
    const int32_t h = roundToInt(0.5 * maximum / binHz);
    const int32_t lo = std::max(c - h, f.FBandLo);
    int32_t left = c - 1;
    // The left edge is the middle bin of the first triple, counted from max(c − h, FBandLo), with
    // two bins above level; if none is found, the edge stays at c − 1.
    for (int32_t i = lo; i <= c - 2; ++i) {
        if (countAbove(f, i, level) >= 2) {
            left = i + 1;
            break;
        }
    }
    int32_t right = c + h;
    // The right edge is the first triple after c with two bins below level; if none is found, the
    // edge stays at c + h.
    for (int32_t j = c + 1; j < c + h; ++j) {
        if (countBelow(f, j, level) >= 2) {
            right = j;
            break;
        }
    }
    // The band is made symmetric about c on its wider side: edges at 45 and 56 around c = 50
    // become 44 .. 56, which is 12 bins or 375 Hz at 8000 samples/s.
    const int32_t half = std::max(c - left, right - c);
    left = c - half;
    right = c + half;
    double bw = (right - left) * binHz;
    if (bw == 0) {
        bw = 3 * binHz;
    }
    // A band of 700 Hz or more takes its shift from c, since the symmetric edges average to c. A
    // narrower band takes the level-weighted centroid of its bins, or c when the bins sum to zero.
    if (bw >= 700) {
        f.FFreqShift = static_cast<float>((right + left - 100) / 2.0 * binHz);
    } else {
        double weighted = 0;
        double sum = 0;
        for (int32_t k = left; k <= right; ++k) {
            weighted += k * static_cast<double>(bin(f, k));
            sum += bin(f, k);
        }
        const double m = sum > 0 ? weighted / sum : c;
        f.FFreqShift = static_cast<float>((m - 50) * binHz);
    }
    return static_cast<float>(bw);
}

int32_t lagFor(AnalysisFields& f, LagRule rule, int32_t start, int32_t length) {
    TPartResult& part = at(f.FParts, f.FPart);
    const double r = f.sampleRate;
    const float bw = part.Bandwidth;
    // Up to 1300 Hz, rule A takes 0.8 · rate / band from the band already found. Rules B and C
    // first re-measure the band around bin 50 within 1300 Hz, which also sets FFreqShift, then use
    // factor 1 (B) or 0.8 (C) and equalise the raw samples again. Example: a 400 Hz band at 8000
    // samples/s gives 16 under A or C and 20 under B.
    if (bw <= 1300) {
        if (rule == LagRule::A) {
            return truncToInt(kNarrowLagFactor * r / bw);
        }
        part.Bandwidth = RevisionBand(f, 50, kLineLevel, 1300);
        const int32_t lag =
            truncToInt((rule == LagRule::B ? 1.0 : kNarrowLagFactor) * r / part.Bandwidth);
        PartEqualizer(f, 0, start, length);
        return lag;
    }
    // Between 1300 and 2000 Hz, every rule lags as for 2000 Hz: 0.8 · 8000 / 2000 = 3.2, truncated
    // to 3 at 8000 samples/s. Only rule C also widens the band to 2000 Hz.
    if (bw < 2000) {
        if (rule == LagRule::C) {
            part.Bandwidth = 2000.0f;
        }
        return truncToInt(kNarrowLagFactor * r / 2000);
    }
    // From 2000 Hz the lag is rate / band, one less from 2700 Hz: 8000 / 2500 gives 3, and 8000 /
    // 3000 gives 2 − 1 = 1.
    return truncToInt(r / bw) - (bw >= 2700 ? 1 : 0);
}

void PartExecVM(AnalysisFields& f, const ReferenceAlphabet& alphabet, int32_t start,
                int32_t& length) {
    TPartResult& part = at(f.FParts, f.FPart);
    // start and length are clamped to the samples held, and the clamped length is handed back to
    // the caller.
    start = std::clamp(start, 0, f.FTotalSamples);
    length = std::clamp(length, 0, f.FTotalSamples - start);
    part.ClassVM = ModulationCode::Undecided;
    part.Frequency = f.FTask.Frequency;
    part.Positions = 0;
    part.Speed = 0;
    part.Shift = 0;
    part.MeasuredSpacing = 0;
    part.PhaseStep = 0;
    part.Score = -1;
    part.Bandwidth = 0;

    lineSpectrum(f, start, length);
    // This is the same count of 128-sample blocks that lineSpectrum used, and so the number of
    // rows twoTone may read.
    const int32_t lineRows = length / 128;
    const std::vector<SpectralLine> lines = findLines(f);
    if (lines.empty()) {
        part.ClassVM = ModulationCode::Unusable;
        part.Bandwidth = kNoLineBandwidth;
        // With no line, the lag products are still counted, at whatever lag FLag holds, so the
        // part still gets its pictures.
        PartAKF(f, 0, start, length);
        return;
    }
    if (lines.size() == 1) {
        takeBand(f, part, lines[0].start, lines[0].end);
        // A one-bin line has zero width, so it is given three bins of the band spectrum's spacing:
        // 93.75 Hz at 8000 samples/s.
        if (part.Bandwidth == 0) {
            part.Bandwidth = static_cast<float>(3.0 * f.sampleRate / 256);
        }
    } else {
        // Exactly two lines are taken as a pair; three or more go through chooseLines.
        ResolveLines(f, part, lines, lines.size() == 2 ? LineChoice{2, 0} : chooseLines(lines),
                     lineRows);
    }
    PartEqualizer(f, 0, start, length);
    const int32_t rows = bandSpectrum(f, start, length);

    // A two-tone part skips the power check and uses rule A on the band that spans both tones.
    if (part.ClassVM == ModulationCode::FrequencyKeying) {
        f.FLag = lagFor(f, LagRule::A, start, length);
        analyseProducts(f, part, 0, start, length);
        RunModTests(f, alphabet, kTwoToneTestOrder);
    } else {
        float largest = 0;
        for (int32_t n = 0; n < length; ++n) {
            const auto k = static_cast<size_t>(start + n);
            // FFiltI serves here as room for the power |z|² of each raw sample.
            f.FFiltI[k] = f.FRawI[k] * f.FRawI[k] + f.FRawQ[k] * f.FRawQ[k];
            largest = std::max(largest, f.FFiltI[k]);
        }
        int32_t low = 0;
        for (int32_t n = 0; n < length; ++n) {
            // Weak samples are those below 1/16 of the peak power, which is a quarter of the peak
            // magnitude.
            low += at(f.FFiltI, start + n) < largest / 16 ? 1 : 0;
        }
        if (takesKeyedPath(f.FTask.Options, low, length)) {
            keyedPath(f, alphabet, part, start, length, rows);
            return;
        }
        f.FLag = lagFor(f, LagRule::C, start, length);
        analyseProducts(f, part, 0, start, length);
        RunModTests(f, alphabet, kPlainTestOrder);
    }
    // The speed is measured from the raw samples, and only when a test set positions; the keyed
    // path measures its own.
    if (part.Positions != 0) {
        PartTLGSpeed(f, 0, start, length);
    }
}

} // namespace recognition
