#include "recognition/lag_products.h"

#include "recognition/tests/analysis_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace recognition {
namespace {

using testing::JobFixture;

TEST(PartAKF, ACarrierAtZeroFrequencyLandsOnThePositiveRealEdge) {
    JobFixture job(std::vector<float>(3000, 1200.0f), std::vector<float>(3000, 0.0f));
    AnalysisFields& f = job.fields();
    f.FLag = 5;
    int32_t count = 2500;
    PartAKF(f, 0, 100, count);
    EXPECT_EQ(count, 2495);
    EXPECT_EQ(f.FResult.AcfLength, 2495);
    // Every power in the top bin: products of 512/30, clamped to the last real bin.
    EXPECT_EQ(f.FResult.Acf[31][16], 2495);
    EXPECT_EQ(f.FAcfPolar[16][31], 2495);
    const AcfFeatures& x = f.FAcfWork.features;
    EXPECT_EQ(x.AcfMeanRe, 15);
    EXPECT_EQ(x.AcfMeanIm, 1);
    EXPECT_EQ(x.AcfVarRe, 0);
    EXPECT_EQ(x.AcfVarIm, 0);
    EXPECT_EQ(x.AcfSmall + x.AcfPhaseOuter + x.AcfLeft + x.AcfRight + x.AcfCentre, 0);
    EXPECT_EQ(x.AcfPeak3, 100);
    EXPECT_EQ(x.AcfPeakRow, 15);
    EXPECT_EQ(x.AcfPeakCol, 8);
}

TEST(PartAKF, AQuarterRateToneTurnsAQuarterPerSample) {
    std::vector<float> i(2100);
    std::vector<float> q(2100);
    for (size_t k = 0; k < i.size(); ++k) {
        const double phase = std::numbers::pi / 2 * static_cast<double>(k);
        i[k] = static_cast<float>(900 * std::cos(phase));
        q[k] = static_cast<float>(900 * std::sin(phase));
    }
    JobFixture job(i, q);
    AnalysisFields& f = job.fields();
    f.FLag = 0; // taken as 1, and kept so
    int32_t count = 2100;
    PartAKF(f, 0, 0, count);
    EXPECT_EQ(f.FLag, 1);
    EXPECT_EQ(count, 2099);
    int32_t atPhase8 = 0;
    for (const int32_t cell : f.FAcfPolar[8]) {
        atPhase8 += cell;
    }
    EXPECT_EQ(atPhase8, 2099);
}

TEST(PartAKF, ProductsBelowOneFallInTheMiddleBinAndShortPartsGiveNothing) {
    JobFixture job(std::vector<float>(600, 0.0f), std::vector<float>(600, 0.0f));
    AnalysisFields& f = job.fields();
    f.FLag = 3;
    int32_t count = 600;
    PartAKF(f, 1, 0, count);
    EXPECT_EQ(f.FResult.Acf[16][16], 597);
    for (const int32_t given : {4, 3, 1, -7}) {
        count = given;
        f.FAcfWork.features.AcfMeanRe = 9;
        PartAKF(f, 0, 0, count);
        EXPECT_EQ(count, std::max(given - 3, 0)) << given;
        EXPECT_EQ(f.FAcfWork.features.AcfMeanRe, 0) << given;
    }
}

TEST(AcfFeatures, FromAConstructedCoarsePicture) {
    AcfWork work;
    work.coarse[14][0] = 50; // third peak at column 0: its window is empty
    work.coarse[3][7] = 30;
    work.coarse[8][8] = 20;
    for (size_t r = 0; r < 16; ++r) {
        for (size_t c = 0; c < 16; ++c) {
            work.rowSums[r] += work.coarse[r][c];
            work.columnSums[c] += work.coarse[r][c];
        }
    }
    AcfPicture polar{};
    polar[0][3] = 10;  // small
    polar[12][8] = 40; // outer phase
    polar[13][8] = 50; // inner phase
    const AcfFeatures x = AcfFeaturesOf(work, polar, 100);
    EXPECT_EQ(x.AcfMeanRe, (13 * 50 - 9 * 30 + 1 * 20) / 100);
    EXPECT_EQ(x.AcfMeanIm, (-15 * 50 - 1 * 30 + 1 * 20) / 100);
    EXPECT_EQ(x.AcfLeft, 30);
    EXPECT_EQ(x.AcfCentre, 20);
    EXPECT_EQ(x.AcfRight, 0);
    EXPECT_EQ(x.AcfSmall, 10);
    EXPECT_EQ(x.AcfPhaseOuter, 40);
    EXPECT_EQ(x.AcfPeak1, 50);
    EXPECT_EQ(x.AcfPeak2, 0);
    EXPECT_EQ(x.AcfPeak3, 0);
    EXPECT_EQ(x.AcfPeakRow, 0);
    EXPECT_EQ(x.AcfPeakCol, 0);
    // Rows: about their mean 4, over n − 1.
    EXPECT_EQ(x.AcfVarRe, (81 * 50 + 169 * 30 + 9 * 20) / 99);
    EXPECT_EQ(AcfFeaturesOf(work, polar, 1).AcfLeft, 0);
}

// Row and column sums of a coarse picture filled by hand.
void addSums(AcfWork& work) {
    for (size_t r = 0; r < 16; ++r) {
        for (size_t c = 0; c < 16; ++c) {
            work.rowSums[r] += work.coarse[r][c];
            work.columnSums[c] += work.coarse[r][c];
        }
    }
}

TEST(AcfFeatures, TheCentreTakesItsThirteenCellsAndNoOthers) {
    AcfWork work;
    int32_t count = 0;
    for (const auto& [row, col] : {std::pair{8, 6},
                                   {7, 7},
                                   {8, 7},
                                   {9, 7},
                                   {6, 8},
                                   {7, 8},
                                   {8, 8},
                                   {9, 8},
                                   {10, 8},
                                   {7, 9},
                                   {8, 9},
                                   {9, 9},
                                   {8, 10}}) {
        work.coarse[static_cast<size_t>(row)][static_cast<size_t>(col)] = ++count;
    }
    addSums(work);
    const AcfFeatures x = AcfFeaturesOf(work, AcfPicture{}, 91); // 1 + 2 + ... + 13
    EXPECT_EQ(x.AcfCentre, 100);
    EXPECT_EQ(x.AcfLeft, 0);             // row 6 lies below the left region
    EXPECT_EQ(x.AcfRight, 9 * 100 / 91); // (10, 8) is in both
}

// Each cell of the coarse picture alone: the left region counts rows 0 to 5 of columns
// 5 to 10, and nothing else.
TEST(AcfFeatures, TheLeftRegionTakesItsThirtySixCellsAndNoOthers) {
    for (int32_t row = 0; row < 16; ++row) {
        for (int32_t col = 0; col < 16; ++col) {
            AcfWork work;
            work.coarse[static_cast<size_t>(row)][static_cast<size_t>(col)] = 10;
            addSums(work);
            const bool inside = row <= 5 && col >= 5 && col <= 10;
            EXPECT_EQ(AcfFeaturesOf(work, AcfPicture{}, 100).AcfLeft, inside ? 10 : 0)
                << "row " << row << ", column " << col;
        }
    }
}

TEST(AcfFeatures, TheSidePeaksTakeTheirNeighbourhoods) {
    AcfWork work;
    work.coarse[0][4] = 45;  // the left peak, in the last of its columns
    work.coarse[5][15] = 40; // the right peak, in the last column
    work.coarse[7][14] = 10; // within two rows and columns of it
    work.coarse[8][12] = 5;  // three rows down: outside
    work.coarse[13][7] = 50;
    addSums(work);
    const AcfFeatures x = AcfFeaturesOf(work, AcfPicture{}, 150);
    EXPECT_EQ(x.AcfPeak1, 30);
    EXPECT_EQ(x.AcfPeak2, 33);
}

TEST(AcfFeatures, TheThirdPeakIsPlacedFromTwentyThreePercent) {
    for (const auto& [count, placed] : {std::pair{23, true}, std::pair{22, false}}) {
        AcfWork work;
        work.coarse[14][9] = count;
        work.coarse[0][0] = 100 - count;
        addSums(work);
        const AcfFeatures x = AcfFeaturesOf(work, AcfPicture{}, 100);
        EXPECT_EQ(x.AcfPeak3, count);
        EXPECT_EQ(x.AcfPeakRow, placed ? 14 : 0) << count;
        EXPECT_EQ(x.AcfPeakCol, placed ? 9 : 0) << count;
    }
}

TEST(PartAKF, ASecondPartStartsFromEmptyPictures) {
    JobFixture job(std::vector<float>(3000, 1200.0f), std::vector<float>(3000, 0.0f));
    AnalysisFields& f = job.fields();
    f.FLag = 5;
    for (int pass = 0; pass < 2; ++pass) {
        int32_t count = 2500;
        PartAKF(f, 0, 100, count);
        EXPECT_EQ(f.FResult.Acf[31][16], 2495) << pass;
        EXPECT_EQ(f.FAcfPolar[16][31], 2495) << pass;
        EXPECT_EQ(f.FAcfWork.coarse[15][8], 2495) << pass;
        EXPECT_EQ(f.FAcfWork.rowSums[15], 2495) << pass;
    }
}

TEST(PartAKF, AProductWithAWeakSampleIsSmall) {
    // A carrier at zero frequency with every 20th sample at a fifth of its amplitude: the
    // products of 512/30 shrink to 3.4 where one factor is weak, magnitude bin 6.
    std::vector<float> i(2000, 1000.0f);
    for (size_t k = 0; k < i.size(); k += 20) {
        i[k] = 200;
    }
    JobFixture job(i, std::vector<float>(i.size(), 0.0f));
    AnalysisFields& f = job.fields();
    f.FLag = 5;
    int32_t count = 2000;
    PartAKF(f, 0, 0, count);
    int32_t weak = 0;
    for (int32_t k = 0; k < count; ++k) {
        weak += (k % 20 == 0) != ((k + 5) % 20 == 0) ? 1 : 0;
    }
    EXPECT_EQ(f.FAcfPolar[16][6], weak);
    EXPECT_EQ(f.FAcfWork.features.AcfSmall, 100 * weak / count);
}

TEST(PartAKF, AQuarterTurnASampleLiesOnTheImaginaryAxis) {
    // Exact quarter turns make the real part of every product 0: a turn to the right
    // gives products up the imaginary axis (phase bin 24), one to the left down it (8).
    for (const auto& [sign, bin] : {std::pair{-1, 24}, std::pair{1, 8}}) {
        std::vector<float> i(2100);
        std::vector<float> q(2100);
        const float steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (size_t k = 0; k < i.size(); ++k) {
            const size_t turn = (4 + sign * static_cast<int32_t>(k % 4)) % 4;
            i[k] = 700 * steps[turn][0];
            q[k] = 700 * steps[turn][1];
        }
        JobFixture job(i, q);
        AnalysisFields& f = job.fields();
        f.FLag = 1;
        int32_t count = 2100;
        PartAKF(f, 0, 0, count);
        int32_t atBin = 0;
        for (const int32_t cell : f.FAcfPolar[static_cast<size_t>(bin)]) {
            atBin += cell;
        }
        EXPECT_EQ(atBin, 2099) << sign;
    }
}

} // namespace
} // namespace recognition
