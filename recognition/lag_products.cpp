/*
 * Counts a part's lag products into three pictures and reduces them to the features the modulation
 * tests read. PartAKF scales each product a·conj(b) of two samples FLag apart. It bins the
 * product's real and imaginary parts into the 32 by 32 Acf picture and, halved, into the 16 by 16
 * coarse picture in FAcfWork, and its magnitude and phase into FAcfPolar. It then sums the coarse
 * rows and columns. AcfFeaturesOf reads only those sums, the coarse picture and the polar picture,
 * so the sums must be filled before it is called, as PartAKF does last.
 */
#include "recognition/lag_products.h"

#include "recognition/robust_level.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace recognition {

namespace {

int32_t clampedBin(float value) {
    return static_cast<int32_t>(std::clamp(std::trunc(value), -16.0f, 15.0f)) + 16;
}

// Both bounds are inclusive on both axes; every caller here keeps them within 0 .. 15.
int32_t sumCells(const AcfWork& work, int32_t row0, int32_t row1, int32_t col0, int32_t col1) {
    int32_t sum = 0;
    for (int32_t r = row0; r <= row1; ++r) {
        for (int32_t c = col0; c <= col1; ++c) {
            sum += at(at(work.coarse, r), c);
        }
    }
    return sum;
}

struct Cell {
    int32_t row = 0;
    int32_t col = 0;
};

// The first largest coarse cell of the rows and columns given.
Cell largestCell(const AcfWork& work, int32_t row0, int32_t row1, int32_t col0, int32_t col1) {
    // Ties keep the earlier cell in row order, since only a strictly larger count replaces the
    // best.
    Cell best{row0, col0};
    for (int32_t r = row0; r <= row1; ++r) {
        for (int32_t c = col0; c <= col1; ++c) {
            if (at(at(work.coarse, r), c) > at(at(work.coarse, best.row), best.col)) {
                best = {r, c};
            }
        }
    }
    return best;
}

// The share is truncated, and it is worked in 64 bits so that 100 × cells cannot overflow; n must
// be positive, which AcfFeaturesOf ensures by returning early.
int32_t percent(int32_t cells, int32_t n) {
    return static_cast<int32_t>(int64_t{100} * cells / n);
}

} // namespace

AcfFeatures AcfFeaturesOf(const AcfWork& work, const AcfPicture& polar, int32_t n) {
    AcfFeatures x;
    // A part no longer than the lag and one more sample has nothing to average.
    if (n <= 1) {
        return x;
    }
    int32_t sumRe = 0;
    int32_t sumIm = 0;
    // Coarse row m gathers fine bins 2m and 2m + 1, whose parts truncate to 2m − 16 and 2m − 15,
    // and counts each at the larger, 2m − 15; the means are truncated by integer division.
    for (int32_t m = 0; m < 16; ++m) {
        sumRe += (2 * m - 15) * at(work.rowSums, m);
        sumIm += (2 * m - 15) * at(work.columnSums, m);
    }
    x.AcfMeanRe = sumRe / n;
    x.AcfMeanIm = sumIm / n;
    int64_t varRe = 0;
    int64_t varIm = 0;
    // Deviations from the truncated mean are weighted by bin counts and divided by n − 1.
    for (int32_t m = 0; m < 16; ++m) {
        const int64_t dRe = 2 * m - 15 - x.AcfMeanRe;
        const int64_t dIm = 2 * m - 15 - x.AcfMeanIm;
        varRe += dRe * dRe * at(work.rowSums, m);
        varIm += dIm * dIm * at(work.columnSums, m);
    }
    x.AcfVarRe = static_cast<int32_t>(varRe / (n - 1));
    x.AcfVarIm = static_cast<int32_t>(varIm / (n - 1));
    // Rows 0 .. 5 hold real parts truncating to −16 .. −5, and columns 5 .. 10 imaginary parts
    // truncating to −6 .. 5.
    x.AcfLeft = percent(sumCells(work, 0, 5, 5, 10), n);
    // The thirteen coarse cells within a row-plus-column distance of two of cell (8, 8), which
    // holds the products whose parts both truncate to 0 or 1.
    static constexpr Cell kCentre[] = {{8, 6}, {7, 7},  {8, 7}, {9, 7}, {6, 8}, {7, 8}, {8, 8},
                                       {9, 8}, {10, 8}, {7, 9}, {8, 9}, {9, 9}, {8, 10}};
    int32_t centre = 0;
    for (const Cell& cell : kCentre) {
        centre += at(at(work.coarse, cell.row), cell.col);
    }
    x.AcfCentre = percent(centre, n);
    // Rows 10 .. 13 hold real parts truncating to 4 .. 11, and columns 6 .. 9 imaginary parts
    // truncating to −4 .. 3.
    x.AcfRight = percent(sumCells(work, 10, 13, 6, 9), n);
    int32_t small = 0;
    int32_t outer = 0;
    // u is twice the magnitude, so u ≤ 7 means a magnitude below 4; outer counts products of
    // magnitude 4 or more whose phase is below −3π/16 or at least 3π/16.
    for (int32_t v = 0; v < 32; ++v) {
        for (int32_t u = 0; u < 32; ++u) {
            const int32_t cell = at(at(polar, v), u);
            small += u <= 7 ? cell : 0;
            outer += u >= 8 && (v <= 12 || v >= 19) ? cell : 0;
        }
    }
    x.AcfSmall = percent(small, n);
    x.AcfPhaseOuter = percent(outer, n);
    // A 5 by 5 block around a peak, cut at the picture's edges, so a peak at an edge sums fewer
    // cells.
    const auto around = [&](Cell peak) {
        return sumCells(work, std::max(peak.row - 2, 0), std::min(peak.row + 2, 15),
                        std::max(peak.col - 2, 0), std::min(peak.col + 2, 15));
    };
    // The first two peaks are sought in columns 0 .. 4 and 11 .. 15, where the imaginary parts
    // truncate to −16 .. −7 and to 6 .. 15.
    x.AcfPeak1 = percent(around(largestCell(work, 0, 15, 0, 4)), n);
    x.AcfPeak2 = percent(around(largestCell(work, 0, 15, 11, 15)), n);
    // The third peak is sought in rows 13 .. 15, where real parts truncate to 10 .. 15, and its
    // block is kept within rows 11 .. 15 and columns 5 .. 11; its place is recorded only when the
    // block holds at least 23 % of the products.
    const Cell third = largestCell(work, 13, 15, 0, 15);
    x.AcfPeak3 = percent(sumCells(work, std::max(third.row - 2, 11), std::min(third.row + 2, 15),
                                  std::max(third.col - 2, 5), std::min(third.col + 2, 11)),
                         n);
    if (x.AcfPeak3 >= 23) {
        x.AcfPeakRow = third.row;
        x.AcfPeakCol = third.col;
    }
    return x;
}

void PartAKF(AnalysisFields& f, int32_t target, int32_t start, int32_t& count) {
    const float* re = (target == 0 ? f.FRawI.data() : f.FFiltI.data()) + start;
    const float* im = (target == 0 ? f.FRawQ.data() : f.FFiltQ.data()) + start;
    // The scale is taken over all count samples, before the lag shortens the count.
    count = std::max(count, 0);
    const float s =
        RobustProductScale(re, im, count, f.FPower.data(), f.FAcfWork.powerHistogram, 0.05);

    AcfWork& work = f.FAcfWork;
    // Every picture and sum is cleared, so a shorter part keeps no counts of an earlier one.
    for (auto& row : f.FResult.Acf) {
        std::fill(std::begin(row), std::end(row), 0);
    }
    for (auto& row : f.FAcfPolar) {
        row.fill(0);
    }
    for (auto& row : work.coarse) {
        row.fill(0);
    }
    work.rowSums.fill(0);
    work.columnSums.fill(0);
    // With a lag of at least 1, the products pair distinct samples, and k + FLag reaches at most
    // the last of the original count samples.
    f.FLag = std::max(f.FLag, 1);
    count = std::max(count - f.FLag, 0);
    f.FResult.AcfLength = count;

    for (int32_t k = 0; k < count; ++k) {
        const float ar = re[k];
        const float ai = im[k];
        const float br = re[k + f.FLag];
        const float bi = im[k + f.FLag];
        // p and q are the real and imaginary parts of s·a·conj(b), for a = ar + j·ai and b = br +
        // j·bi.
        const float p = s * (ar * br + ai * bi);
        const float q = s * (ai * br - ar * bi);
        const int32_t r = clampedBin(p);
        const int32_t i = clampedBin(q);
        ++f.FResult.Acf[r][i];
        ++at(at(work.coarse, r / 2), i / 2);
        // Magnitude is counted in half units and capped at 31.
        const auto u = static_cast<int32_t>(std::min(2 * std::sqrt(p * p + q * q), 31.0f));
        // When p = 0, the phase is ±π/2 by the sign of q, so a zero product counts at +π/2.
        const float phase =
            p == 0 ? (q >= 0 ? 1 : -1) * std::numbers::pi_v<float> / 2 : std::atan2(q, p);
        // The phase −π .. π maps to 0 .. 31 in steps of π/16, with +π clamped to 31. Example: p =
        // 5.3 and q = −2.1 give r = 21, i = 14, coarse cell (10, 7), u = 11 (magnitude 5.7) and
        // phase −0.377, so v = trunc(14.08) = 14.
        const auto v = static_cast<int32_t>(
            std::clamp(std::trunc(phase / std::numbers::pi_v<float> * 16 + 16), 0.0f, 31.0f));
        ++at(at(f.FAcfPolar, v), u);
    }
    // These row and column sums feed the means and variances of AcfFeaturesOf.
    for (size_t m = 0; m < 16; ++m) {
        for (size_t c = 0; c < 16; ++c) {
            work.rowSums[m] += work.coarse[m][c];
            work.columnSums[c] += work.coarse[m][c];
        }
    }
    work.features = AcfFeaturesOf(work, f.FAcfPolar, count);
}

} // namespace recognition
