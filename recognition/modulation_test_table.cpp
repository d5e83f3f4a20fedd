#include "recognition/modulation_test_table.h"

#include <algorithm>
#include <cmath>

namespace recognition {

const std::array<TModTest, 7> ModTests{{
    {-5, 5, 10, 15, 0, 15, 0, 15, 0},
    {-5, 5, 2, 12, 0, 20, 11, 70, 1},
    {-4, 4, 0, 14, 0, 35, 23, 200, 2},
    {-5, 5, 0, 14, 9, 90, 18, 160, 102},
    {-6, 6, -9, 9, 45, 300, 0, 73, 3},
    {-7, 7, -9, 9, 45, 300, 10, 250, 103},
    {-4, 4, -4, 4, 15, 55, 15, 55, 4},
}};

namespace {

bool within(int32_t value, int32_t lo, int32_t hi) {
    return value >= lo && value <= hi;
}

bool permitted(int32_t kind, const ModTestPermissions& allowed) {
    const auto bit = [&](int n) { return (allowed.options >> n & 1) != 0; };
    switch (kind) {
    case 0:
        return (static_cast<uint32_t>(allowed.classMask) & allowed.nonBit) != 0;
    case 1:
        return bit(4);
    case 2:
        return bit(5);
    case 3:
        return bit(6);
    case 4:
        return bit(9);
    case 102:
        return bit(7);
    case 103:
        return bit(3);
    default:
        return false;
    }
}

int32_t score(double value, int32_t cap) {
    return static_cast<int32_t>(std::min(std::nearbyint(1.1 * value), static_cast<double>(cap)));
}

int32_t coarseSum(const AcfWork& work, int32_t row0, int32_t row1, int32_t col0, int32_t col1) {
    int32_t sum = 0;
    for (int32_t r = std::max(row0, 0); r <= std::min(row1, 15); ++r) {
        for (int32_t c = std::max(col0, 0); c <= std::min(col1, 15); ++c) {
            sum += work.coarse[static_cast<size_t>(r)][static_cast<size_t>(c)];
        }
    }
    return sum;
}

// The figure of the largest cell of the rows in the columns given: the 5 by 5 cells
// around it in percent of the products, or 0 when it holds fewer than 11.
int32_t peakFigure(const AcfWork& work, int32_t row0, int32_t row1, int32_t col0, int32_t col1,
                   int32_t products) {
    int32_t bestRow = row0;
    int32_t bestCol = col0;
    for (int32_t r = row0; r <= row1; ++r) {
        for (int32_t c = col0; c <= col1; ++c) {
            if (work.coarse[static_cast<size_t>(r)][static_cast<size_t>(c)] >
                work.coarse[static_cast<size_t>(bestRow)][static_cast<size_t>(bestCol)]) {
                bestRow = r;
                bestCol = c;
            }
        }
    }
    if (work.coarse[static_cast<size_t>(bestRow)][static_cast<size_t>(bestCol)] < 11) {
        return 0;
    }
    return static_cast<int32_t>(
        int64_t{100} * coarseSum(work, bestRow - 2, bestRow + 2, bestCol - 2, bestCol + 2) /
        products);
}

struct PhasePeaks {
    int32_t p1 = 0;
    int32_t p2 = 0;
};

} // namespace

bool CheckModTest(AnalysisFields& f, const TModTest& t, const ModTestPermissions& allowed) {
    if (!permitted(t.kind, allowed)) {
        return false;
    }
    TPartResult& part = f.FParts[static_cast<size_t>(f.FPart)];
    // Nothing analysed: no percentages to take.
    if (part.AnalysedLength <= 0) {
        return false;
    }
    AcfWork& work = f.FAcfWork;
    AcfFeatures& x = work.features;
    const int32_t n = part.AnalysedLength;

    PhasePeaks peaks;
    if (t.kind == 2 || t.kind == 102) {
        const int32_t col = x.AcfPeakCol;
        if (col < 4 || col > 11) {
            return false;
        }
        const bool low = col <= 5;
        const bool middle = col == 6 || col == 7;
        const int32_t rows1[2] = {low ? 1 : middle ? 5 : 8, low ? 6 : middle ? 11 : 13};
        const int32_t rows2[2] = {low ? 8 : middle ? 5 : 1, low ? 13 : middle ? 11 : 6};
        peaks.p1 = peakFigure(work, rows1[0], rows1[1], 0, 3, n);
        peaks.p2 = peakFigure(work, rows2[0], rows2[1], 12, 15, n);
    }

    int32_t meanRe = x.AcfMeanRe;
    int32_t meanIm = x.AcfMeanIm;
    int32_t varIm = x.AcfVarIm;
    int32_t varRe = x.AcfVarRe;
    if (t.kind == 2 && x.AcfPeak3 >= 63) {
        meanRe += meanRe < 15 ? 1 : 0;
        meanIm /= 2;
        varIm /= 2;
        varRe += 20;
    }
    if (!within(meanIm, t.meanImMin, t.meanImMax) || !within(meanRe, t.meanReMin, t.meanReMax) ||
        !within(varIm, t.varImMin, t.varImMax) || !within(varRe, t.varReMin, t.varReMax)) {
        return false;
    }

    const int32_t p1 = peaks.p1;
    const int32_t p2 = peaks.p2;
    switch (t.kind) {
    case 0:
        if ((2 * x.AcfVarIm >= x.AcfVarRe || x.AcfVarRe <= 2) && within(x.AcfLeft, 0, 1) &&
            within(x.AcfPeak3, 70, 100) && within(x.AcfCentre, 0, 1) &&
            within(x.AcfPhaseOuter, 0, 1) && within(x.AcfSmall, 0, 1) &&
            !(x.AcfVarRe > 10 && part.Bandwidth > 130)) {
            part.ClassVM = 0;
            part.ClassVP = allowed.classNON;
            part.Positions = 0;
            part.Score = x.AcfPeak3;
            return true;
        }
        return false;
    case 1:
        if (within(x.AcfLeft, 0, 2) && within(x.AcfPeak3, 14, 75) &&
            within(x.AcfPhaseOuter, 0, 14) && within(x.AcfSmall, 17, 82) &&
            within(x.AcfCentre, 16, 83) && within(x.AcfPeak3 + x.AcfCentre, 40, 100)) {
            part.ClassVM = 1;
            part.Positions = 2;
            part.Score = score(x.AcfPeak3 + x.AcfCentre - x.AcfMeanIm, 98);
            return true;
        }
        return false;
    case 2:
        if (within(x.AcfLeft, 3, 56) && within(x.AcfPeak3, 41, 97) && within(p1, 0, 2) &&
            within(p2, 0, 2) && p1 + p2 <= 2 && within(x.AcfCentre, 0, 38)) {
            part.ClassVM = 2;
            part.Positions = 2;
            part.PhaseStep = 180;
            part.Score = score(x.AcfLeft + x.AcfPeak3, 99);
            return true;
        }
        return false;
    case 102:
        if (within(x.AcfLeft, 2, 25) && within(x.AcfPeak3, 23, 97) && within(p1, 0, 21) &&
            within(p2, 0, 21) && within(x.AcfCentre, 0, 30) &&
            p1 + p2 + x.AcfPeak3 + x.AcfLeft > 45 && p1 + p2 > 2) {
            part.ClassVM = 2;
            part.Positions = 4;
            part.PhaseStep = 90;
            part.Score = score(p1 + p2 + x.AcfLeft + x.AcfPeak3, 99);
            return true;
        }
        return false;
    case 3: {
        const int32_t s = x.AcfPeak1 + x.AcfPeak2;
        if (x.AcfPeak3 <= 19 && x.AcfPeak3 < s && within(x.AcfPeak1, 12, 82) &&
            within(x.AcfPeak2, 12, 82) && x.AcfCentre <= s / 4 && within(s, 38, 99)) {
            part.ClassVM = 3;
            part.Positions = 2;
            part.Score = score(s, 99);
            return true;
        }
        return false;
    }
    case 103:
        if (within(x.AcfCentre, 0, 4) && x.AcfCentre < x.AcfPeak1 && x.AcfCentre < x.AcfPeak2 &&
            x.AcfCentre < x.AcfPeak3) {
            part.ClassVM = 3;
            part.Positions = 0;
            part.Score = score(x.AcfPeak1 + x.AcfPeak2 + x.AcfPeak3, 99);
            return true;
        }
        return false;
    case 4:
        // Rewritten once the ranges hold, whatever the conditions then say.
        x.AcfCentre = static_cast<int32_t>(int64_t{100} * coarseSum(work, 6, 9, 6, 9) / n);
        if (part.Bandwidth > 1200 && x.AcfLeft < x.AcfCentre && x.AcfPeak3 < x.AcfCentre &&
            within(x.AcfCentre, 21, 85)) {
            part.ClassVM = 4;
            part.Positions = 0;
            part.Score = x.AcfCentre;
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace recognition
