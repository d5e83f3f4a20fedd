/*
 * CheckModTest decides whether the current part (f.FParts at f.FPart) shows the modulation of one
 * ModTests record, reading the lag-product features and the 16 by 16 coarse picture in f.FAcfWork.
 * The kind's KindRule is looked up first and its permission tested. Phase kinds then need the two
 * phase peaks, every kind must have its means and variances within the record's ranges, and
 * finally the kind's condition function must return a score. Only then does the part record
 * change: it takes the rule's code, positions, phase step where one is set, and the score; the
 * carrier kind also takes the carrier class.
 */
#include "recognition/modulation_test_table.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace recognition {

// Each record lists, in order, the minimum and maximum of the imaginary mean, the real mean, the
// imaginary variance and the real variance, then the kind. For example, a carrier needs an
// imaginary mean of -5 to 5, a real mean of 10 to 15 and both variances of 0 to 15.
const std::array<TModTest, 7> ModTests{{
    {-5, 5, 10, 15, 0, 15, 0, 15, ModTestKind::Carrier},
    {-5, 5, 2, 12, 0, 20, 11, 70, ModTestKind::AmplitudeKeying},
    {-4, 4, 0, 14, 0, 35, 23, 200, ModTestKind::TwoPhaseKeying},
    {-5, 5, 0, 14, 9, 90, 18, 160, ModTestKind::FourPhaseKeying},
    {-6, 6, -9, 9, 45, 300, 0, 73, ModTestKind::FrequencyKeying},
    {-7, 7, -9, 9, 45, 300, 10, 250, ModTestKind::UntimedFrequencyKeying},
    {-4, 4, -4, 4, 15, 55, 15, 55, ModTestKind::WideBand},
}};

namespace {

bool within(int32_t value, int32_t lo, int32_t hi) {
    return value >= lo && value <= hi;
}

// 1.1 times the value, rounded to nearest and capped: 80 gives 88, and 95 gives 104.5, which
// becomes 99.
int32_t score(double value, int32_t cap) {
    return static_cast<int32_t>(std::min(std::nearbyint(1.1 * value), static_cast<double>(cap)));
}

// The window is clipped to cells 0 to 15, so a 5 by 5 window around row 1 sums rows 0 to 3 only.
int32_t coarseSum(const AcfWork& work, int32_t row0, int32_t row1, int32_t col0, int32_t col1) {
    int32_t sum = 0;
    for (int32_t r = std::max(row0, 0); r <= std::min(row1, 15); ++r) {
        for (int32_t c = std::max(col0, 0); c <= std::min(col1, 15); ++c) {
            sum += at(at(work.coarse, r), c);
        }
    }
    return sum;
}

// The figure of the largest cell of the rows in the columns given: the 5 by 5 cells
// around it in percent of the products, or 0 when it holds fewer than 11.
int32_t peakFigure(const AcfWork& work, int32_t row0, int32_t row1, int32_t col0, int32_t col1,
                   int32_t products) {
    // The search itself is not clipped; callers keep it to rows 1 to 13 and the edge columns. Only
    // a strictly larger cell replaces the best, so among equal cells the first in row order wins.
    int32_t bestRow = row0;
    int32_t bestCol = col0;
    for (int32_t r = row0; r <= row1; ++r) {
        for (int32_t c = col0; c <= col1; ++c) {
            if (at(at(work.coarse, r), c) > at(at(work.coarse, bestRow), bestCol)) {
                bestRow = r;
                bestCol = c;
            }
        }
    }
    if (at(at(work.coarse, bestRow), bestCol) < 11) {
        return 0;
    }
    // The 64-bit product keeps 100 times the sum from overflowing; a sum of 30 over 200 products
    // gives 15.
    return static_cast<int32_t>(
        int64_t{100} * coarseSum(work, bestRow - 2, bestRow + 2, bestCol - 2, bestCol + 2) /
        products);
}

struct PhasePeaks {
    int32_t p1 = 0;
    int32_t p2 = 0;
};

// What a kind's conditions read: the features (the wide-band kind rewrites its centre),
// the coarse picture, the two phase peaks and the part.
struct KindInputs {
    AcfWork& work;
    AcfFeatures& x;
    PhasePeaks peaks;
    const TPartResult& part;
    int32_t products;
};

// The score when the kind's conditions hold.
using KindConditions = std::optional<int32_t> (*)(KindInputs& in);

// A phase step no rule can set, marking rules that leave PhaseStep untouched.
constexpr int32_t kPhaseStepKept = -1;

// One kind of test: the Options bit that allows it (the carrier kind asks for the carrier
// class instead), its conditions and what the part takes when they hold.
struct KindRule {
    int32_t kind;
    int32_t option;
    KindConditions conditions;
    int32_t classVM;
    int32_t positions;
    int32_t phaseStep; // kPhaseStepKept leaves the part's own
};

std::optional<int32_t> carrierConditions(KindInputs& in) {
    const AcfFeatures& x = in.x;
    // The peak-3 figure doubles as the score, so a carrier scores 70 to 100 unscaled.
    if ((2 * x.AcfVarIm >= x.AcfVarRe || x.AcfVarRe <= 2) && within(x.AcfLeft, 0, 1) &&
        within(x.AcfPeak3, 70, 100) && within(x.AcfCentre, 0, 1) && within(x.AcfPhaseOuter, 0, 1) &&
        within(x.AcfSmall, 0, 1) && !(x.AcfVarRe > 10 && in.part.Bandwidth > 130)) {
        return x.AcfPeak3;
    }
    return std::nullopt;
}

std::optional<int32_t> amplitudeKeyingConditions(KindInputs& in) {
    const AcfFeatures& x = in.x;
    if (within(x.AcfLeft, 0, 2) && within(x.AcfPeak3, 14, 75) && within(x.AcfPhaseOuter, 0, 14) &&
        within(x.AcfSmall, 17, 82) && within(x.AcfCentre, 16, 83) &&
        within(x.AcfPeak3 + x.AcfCentre, 40, 100)) {
        return score(x.AcfPeak3 + x.AcfCentre - x.AcfMeanIm, 98);
    }
    return std::nullopt;
}

std::optional<int32_t> twoPhaseConditions(KindInputs& in) {
    const AcfFeatures& x = in.x;
    const int32_t p1 = in.peaks.p1;
    const int32_t p2 = in.peaks.p2;
    // Both edge peaks must be weak, at most 2 together.
    if (within(x.AcfLeft, 3, 56) && within(x.AcfPeak3, 41, 97) && within(p1, 0, 2) &&
        within(p2, 0, 2) && p1 + p2 <= 2 && within(x.AcfCentre, 0, 38)) {
        return score(x.AcfLeft + x.AcfPeak3, 99);
    }
    return std::nullopt;
}

std::optional<int32_t> fourPhaseConditions(KindInputs& in) {
    const AcfFeatures& x = in.x;
    const int32_t p1 = in.peaks.p1;
    const int32_t p2 = in.peaks.p2;
    // The peak sum above 2 is the complement of the two-phase test's limit, so the peaks alone
    // never satisfy both phase kinds.
    if (within(x.AcfLeft, 2, 25) && within(x.AcfPeak3, 23, 97) && within(p1, 0, 21) &&
        within(p2, 0, 21) && within(x.AcfCentre, 0, 30) && p1 + p2 + x.AcfPeak3 + x.AcfLeft > 45 &&
        p1 + p2 > 2) {
        return score(p1 + p2 + x.AcfLeft + x.AcfPeak3, 99);
    }
    return std::nullopt;
}

std::optional<int32_t> frequencyKeyingConditions(KindInputs& in) {
    const AcfFeatures& x = in.x;
    const int32_t s = x.AcfPeak1 + x.AcfPeak2;
    // The centre must stay at or below a quarter of the two peaks, in integer division: peaks
    // summing to 50 allow a centre of 12.
    if (x.AcfPeak3 <= 19 && x.AcfPeak3 < s && within(x.AcfPeak1, 12, 82) &&
        within(x.AcfPeak2, 12, 82) && x.AcfCentre <= s / 4 && within(s, 38, 99)) {
        return score(s, 99);
    }
    return std::nullopt;
}

std::optional<int32_t> untimedFrequencyKeyingConditions(KindInputs& in) {
    const AcfFeatures& x = in.x;
    // The centre must be nearly empty and below each of the three peaks, with no range on the
    // peaks themselves.
    if (within(x.AcfCentre, 0, 4) && x.AcfCentre < x.AcfPeak1 && x.AcfCentre < x.AcfPeak2 &&
        x.AcfCentre < x.AcfPeak3) {
        return score(x.AcfPeak1 + x.AcfPeak2 + x.AcfPeak3, 99);
    }
    return std::nullopt;
}

std::optional<int32_t> wideBandConditions(KindInputs& in) {
    AcfFeatures& x = in.x;
    // Rewritten once the ranges hold, whatever the conditions then say.
    x.AcfCentre = static_cast<int32_t>(int64_t{100} * coarseSum(in.work, 6, 9, 6, 9) / in.products);
    // The centre is now the share of products in cells 6 to 9 of both axes.
    if (in.part.Bandwidth > 1200 && x.AcfLeft < x.AcfCentre && x.AcfPeak3 < x.AcfCentre &&
        within(x.AcfCentre, 21, 85)) {
        return x.AcfCentre;
    }
    return std::nullopt;
}

// Positions and phase step follow the modulation: two-phase keying has 2 positions at 180,
// four-phase 4 at 90. Carrier, untimed frequency keying and wide band have no positions, so no
// speed follows from them. Only the carrier rule has no option bit.
const std::array<KindRule, 7> kKindRules{{
    {ModTestKind::Carrier, 0, carrierConditions, ModulationCode::Carrier, 0, kPhaseStepKept},
    {ModTestKind::AmplitudeKeying, ModTestOption::AmplitudeKeying, amplitudeKeyingConditions,
     ModulationCode::AmplitudeKeying, 2, kPhaseStepKept},
    {ModTestKind::TwoPhaseKeying, ModTestOption::TwoPhaseKeying, twoPhaseConditions,
     ModulationCode::PhaseKeying, 2, 180},
    {ModTestKind::FourPhaseKeying, ModTestOption::FourPhaseKeying, fourPhaseConditions,
     ModulationCode::PhaseKeying, 4, 90},
    {ModTestKind::FrequencyKeying, ModTestOption::FrequencyKeying, frequencyKeyingConditions,
     ModulationCode::FrequencyKeying, 2, kPhaseStepKept},
    {ModTestKind::UntimedFrequencyKeying, ModTestOption::UntimedFrequencyKeying,
     untimedFrequencyKeyingConditions, ModulationCode::FrequencyKeying, 0, kPhaseStepKept},
    {ModTestKind::WideBand, ModTestOption::WideBand, wideBandConditions, ModulationCode::WideBand,
     0, kPhaseStepKept},
}};

// A kind with no rule yields null, and CheckModTest then rejects the test.
const KindRule* ruleOf(int32_t kind) {
    const auto found = std::find_if(kKindRules.begin(), kKindRules.end(),
                                    [kind](const KindRule& r) { return r.kind == kind; });
    return found == kKindRules.end() ? nullptr : &*found;
}

bool permitted(const KindRule& rule, const ModTestPermissions& allowed) {
    if (rule.kind == ModTestKind::Carrier) {
        // The carrier test runs only when the job's class mask includes the carrier class.
        return (static_cast<uint32_t>(allowed.classMask) & allowed.nonBit) != 0;
    }
    return (allowed.options & rule.option) != 0;
}

// The two phase peaks of the coarse picture, each in the rows that the column of its
// largest cell points to; false when that column lies outside 4 to 11.
bool findPhasePeaks(const AcfWork& work, int32_t products, PhasePeaks& peaks) {
    const int32_t col = work.features.AcfPeakCol;
    if (col < 4 || col > 11) {
        return false;
    }
    // Columns 4–5 and 8–11 mirror each other: low columns search rows 1–6 on the left and rows
    // 8–13 on the right, high columns the reverse, and columns 6–7 search rows 5–11 on both sides.
    const bool low = col <= 5;
    const bool middle = col == 6 || col == 7;
    const int32_t rows1[2] = {low ? 1 : middle ? 5 : 8, low ? 6 : middle ? 11 : 13};
    const int32_t rows2[2] = {low ? 8 : middle ? 5 : 1, low ? 13 : middle ? 11 : 6};
    peaks.p1 = peakFigure(work, rows1[0], rows1[1], 0, 3, products);
    peaks.p2 = peakFigure(work, rows2[0], rows2[1], 12, 15, products);
    return true;
}

// The means and variances within the record's ranges; the two-phase kind tests them
// shifted when the third peak is strong.
bool withinRanges(const TModTest& t, const AcfFeatures& x) {
    int32_t meanRe = x.AcfMeanRe;
    int32_t meanIm = x.AcfMeanIm;
    int32_t varIm = x.AcfVarIm;
    int32_t varRe = x.AcfVarRe;
    // A strong third peak shifts the figures: an imaginary mean of 7 halves to 3 and fits -4 to 4,
    // and a real variance of 5 becomes 25 and fits 23 to 200.
    if (t.kind == ModTestKind::TwoPhaseKeying && x.AcfPeak3 >= 63) {
        meanRe += meanRe < 15 ? 1 : 0;
        meanIm /= 2;
        varIm /= 2;
        varRe += 20;
    }
    return within(meanIm, t.meanImMin, t.meanImMax) && within(meanRe, t.meanReMin, t.meanReMax) &&
           within(varIm, t.varImMin, t.varImMax) && within(varRe, t.varReMin, t.varReMax);
}

} // namespace

bool CheckModTest(AnalysisFields& f, const TModTest& t, const ModTestPermissions& allowed) {
    const KindRule* rule = ruleOf(t.kind);
    if (rule == nullptr || !permitted(*rule, allowed)) {
        return false;
    }
    TPartResult& part = at(f.FParts, f.FPart);
    // Nothing analysed: no percentages to take.
    if (part.AnalysedLength <= 0) {
        return false;
    }
    AcfWork& work = f.FAcfWork;
    const int32_t n = part.AnalysedLength;

    PhasePeaks peaks;
    const bool phaseKind =
        t.kind == ModTestKind::TwoPhaseKeying || t.kind == ModTestKind::FourPhaseKeying;
    // The peaks are found before the ranges are tested, so a phase kind with its peak column
    // outside 4 to 11 fails without further checks.
    if (phaseKind && !findPhasePeaks(work, n, peaks)) {
        return false;
    }
    if (!withinRanges(t, work.features)) {
        return false;
    }

    // The features are passed by reference, so the wide-band rewrite of the centre stays in
    // f.FAcfWork.
    KindInputs inputs{work, work.features, peaks, part, n};
    const std::optional<int32_t> verdict = rule->conditions(inputs);
    if (!verdict) {
        return false;
    }
    // The part record changes only here, after every check has passed; a failed test leaves it as
    // it was.
    part.ClassVM = rule->classVM;
    if (rule->kind == ModTestKind::Carrier) {
        part.ClassVP = allowed.classNON;
    }
    part.Positions = rule->positions;
    if (rule->phaseStep != kPhaseStepKept) {
        part.PhaseStep = rule->phaseStep;
    }
    part.Score = *verdict;
    return true;
}

} // namespace recognition
