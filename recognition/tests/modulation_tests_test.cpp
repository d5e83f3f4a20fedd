/*
 * Checks CheckModTest and the ModTests records from recognition/modulation_tests.h through a bench
 * that writes lag-product features and coarse cells into a job fixture's AcfWork and reads results
 * from its first part. kKinds holds one passing setup per record at that record's index, and the
 * tests reapply it before moving one input. They cover gating by an Options bit or the class mask,
 * the outputs of a passing check, the shifted figures of a two-phase part with a strong third
 * peak, the phase kinds' peak column and peak cells, the wide kind's bandwidth, inclusive mean
 * ranges, and inputs that cannot be judged.
 */
#include "recognition/modulation_tests.h"

#include "recognition/tests/analysis_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace recognition {
namespace {

using testing::JobFixture;

// Exactly the ownBit values in kKinds, so withholding one kind's bit leaves the rest permitted.
constexpr int32_t kAllOptions = 8 | 16 | 32 | 64 | 128 | 512;
constexpr uint32_t kNonBit = 1u << 9;

// A part whose lag-product features a test sets, and the records checked on it.
struct ModTestBench {
    // With 1000 analysed, a cell's products divided by 10 give a percentage. The PhaseStep of -1
    // shows whether a check wrote it.
    ModTestBench() {
        part().AnalysedLength = 1000;
        part().Bandwidth = 170;
        part().PhaseStep = -1;
    }
    TPartResult& part() { return job.fields().FParts[0]; }
    AcfFeatures& x() { return job.fields().FAcfWork.features; }
    AcfWork& work() { return job.fields().FAcfWork; }
    void features(int32_t meanIm, int32_t meanRe, int32_t varIm, int32_t varRe) {
        x().AcfMeanIm = meanIm;
        x().AcfMeanRe = meanRe;
        x().AcfVarIm = varIm;
        x().AcfVarRe = varRe;
    }
    // By default every kind is permitted, so a failure comes from the features alone.
    bool check(size_t record, int32_t options = kAllOptions, int32_t classMask = kNonBit) {
        return CheckModTest(job.fields(), ModTests[record],
                            ModTestPermissions{options, classMask, kNonBit, 9});
    }

    JobFixture job{std::vector<float>(256), std::vector<float>(256)};
};

struct KindCase {
    const char* what;
    size_t record;
    int32_t ownBit; // its Options bit; -1: the carrier class in the ClassMask
    std::function<void(ModTestBench&)> set;
    int32_t classVM;
    int32_t positions;
    int32_t phaseStep;
    int32_t score;
};

// Entry i pairs with record i. Scores of 98 and 99 are caps: on-off keying reaches 1.1 × 105 =
// 115.5 before it is capped at 98.
const KindCase kKinds[] = {
    {"carrier", 0, -1,
     [](ModTestBench& k) {
         k.features(0, 15, 0, 0);
         k.x().AcfPeak3 = 90;
     },
     0, 0, -1, 90},
    {"on-off keying, score capped at 98", 1, 4,
     [](ModTestBench& k) {
         k.features(-5, 5, 5, 30);
         k.x().AcfLeft = 1;
         k.x().AcfPeak3 = 60;
         k.x().AcfPhaseOuter = 5;
         k.x().AcfSmall = 40;
         k.x().AcfCentre = 40;
     },
     1, 2, -1, 98},
    {"two-phase", 2, 5,
     [](ModTestBench& k) {
         k.features(0, 5, 10, 50);
         k.x().AcfPeakCol = 8;
         k.x().AcfLeft = 20;
         k.x().AcfPeak3 = 50;
         k.x().AcfCentre = 10;
     },
     2, 2, 180, 77},
    {"four-phase", 3, 7,
     [](ModTestBench& k) {
         k.features(0, 5, 20, 40);
         k.x().AcfPeakCol = 6;
         k.work().coarse[8][1] = 30; // p1 = 3
         k.x().AcfLeft = 10;
         k.x().AcfPeak3 = 40;
         k.x().AcfCentre = 10;
     },
     2, 4, 90, 58},
    {"frequency keying", 4, 6,
     [](ModTestBench& k) {
         k.features(0, 0, 100, 30);
         k.x().AcfPeak1 = 40;
         k.x().AcfPeak2 = 40;
         k.x().AcfPeak3 = 10;
         k.x().AcfCentre = 20;
     },
     3, 2, -1, 88},
    {"frequency keying, many positions, capped at 99", 5, 3,
     [](ModTestBench& k) {
         k.features(0, 0, 100, 100);
         k.x().AcfCentre = 2;
         k.x().AcfPeak1 = 30;
         k.x().AcfPeak2 = 30;
         k.x().AcfPeak3 = 40;
     },
     3, 0, -1, 99},
    {"wide centred", 6, 9,
     [](ModTestBench& k) {
         k.features(0, 0, 30, 30);
         for (size_t r = 6; r <= 9; ++r) {
             std::fill_n(k.work().coarse[r].begin() + 6, 4, 30);
         }
         k.work().coarse[6][6] = 50; // 500 of 1000 products in the centre
         k.x().AcfLeft = 10;
         k.x().AcfPeak3 = 10;
         k.part().Bandwidth = 1201;
     },
     4, 0, -1, 50},
};

// Kinds with an Options bit lose only that bit when withheld. The carrier keeps all options and
// gets a class mask of 0 instead. A withheld check must fail and leave PhaseStep at -1.
TEST(ModTests, EachKindPassesWithItsPermissionOnlyAndWritesItsOutputs) {
    for (const KindCase& c : kKinds) {
        for (const bool allowed : {false, true}) {
            ModTestBench t;
            c.set(t);
            const int32_t options =
                c.ownBit < 0 || allowed ? kAllOptions : kAllOptions & ~(1 << c.ownBit);
            const int32_t mask = c.ownBit < 0 && !allowed ? 0 : int32_t{kNonBit};
            ASSERT_EQ(t.check(c.record, options, mask), allowed) << c.what;
            if (!allowed) {
                EXPECT_EQ(t.part().PhaseStep, -1) << c.what;
                continue;
            }
            EXPECT_EQ(t.part().ClassVM, c.classVM) << c.what;
            EXPECT_EQ(t.part().Positions, c.positions) << c.what;
            EXPECT_EQ(t.part().PhaseStep, c.phaseStep) << c.what;
            EXPECT_EQ(t.part().Score, c.score) << c.what;
        }
    }
}

TEST(ModTests, ACarrierNamesTheCarrierClass) {
    ModTestBench b;
    kKinds[0].set(b);
    ASSERT_TRUE(b.check(0));
    EXPECT_EQ(b.part().ClassVP, 9);
}

// At AcfPeak3 63, a real mean of 14 is judged as 15 and falls outside 0 to 14, while an imaginary
// variance of 40 is halved to 20 and falls inside 0 to 35.
TEST(ModTests, TwoPhaseWithAStrongThirdPeakIsTestedWithShiftedFigures) {
    ModTestBench b;
    kKinds[2].set(b);
    b.x().AcfPeak3 = 63;
    // The mean's real part is tested one higher below 15: 14 and 15 both as 15.
    for (const auto& [meanRe, passes] :
         {std::pair{13, true}, std::pair{14, false}, std::pair{15, false}}) {
        b.x().AcfMeanRe = meanRe;
        EXPECT_EQ(b.check(2), passes) << meanRe;
    }
    b.x().AcfPeak3 = 62;
    b.x().AcfMeanRe = 14;
    EXPECT_TRUE(b.check(2));
    // Half the imaginary variance: 40 fails unshifted, passes at Peak3 63.
    b.x().AcfVarIm = 40;
    EXPECT_FALSE(b.check(2));
    b.x().AcfPeak3 = 63;
    b.x().AcfMeanRe = 13;
    EXPECT_TRUE(b.check(2));
}

// Peak columns 3 and 12 fail both phase kinds. A cell of 10 products is no peak, but 11 is.
TEST(ModTests, PhaseKeyingNeedsItsPeakColumnAndPeaksOfElevenOrMore) {
    ModTestBench b;
    for (const int32_t column : {3, 12}) {
        kKinds[2].set(b);
        b.x().AcfPeakCol = column;
        EXPECT_FALSE(b.check(2)) << column;
        EXPECT_FALSE(b.check(3)) << column;
    }
    kKinds[3].set(b);
    b.work().coarse[8][1] = 10; // no first peak
    b.work().coarse[8][13] = 25;
    EXPECT_FALSE(b.check(3)); // p1 + p2 = 0 + 2
    b.work().coarse[8][1] = 11;
    EXPECT_TRUE(b.check(3)); // 1 + 3
    EXPECT_EQ(b.part().Score, 58);
}

// The bound is strict: 1200 fails and 1200.5 passes. The failed check still rewrites AcfCentre to
// 50, from 500 of 1000 products.
TEST(ModTests, WideCentredNeedsMoreThan1200HzAndRewritesTheCentreEvenWhenItFails) {
    ModTestBench b;
    kKinds[6].set(b);
    b.part().Bandwidth = 1200;
    b.x().AcfCentre = 3;
    EXPECT_FALSE(b.check(6));
    EXPECT_EQ(b.x().AcfCentre, 50);
    b.part().Bandwidth = 1200.5f;
    EXPECT_TRUE(b.check(6));
}

TEST(ModTests, RangesAreInclusiveAtBothEnds) {
    ModTestBench b;
    const std::tuple<int32_t, int32_t, bool> cases[] = {{-5, 10, true},  {5, 15, true},
                                                        {-6, 15, false}, {6, 12, false},
                                                        {0, 9, false},   {0, 16, false}};
    for (const auto& [meanIm, meanRe, passes] : cases) {
        kKinds[0].set(b);
        b.x().AcfMeanIm = meanIm;
        b.x().AcfMeanRe = meanRe;
        EXPECT_EQ(b.check(0), passes) << meanIm << " " << meanRe;
    }
    // A part with no products cannot be judged: nothing to take percentages of.
    kKinds[6].set(b);
    b.part().AnalysedLength = 0;
    EXPECT_FALSE(b.check(6));
    // Kind 5 fails even though a class mask of -1 sets every bit.
    TModTest unknown = ModTests[0];
    unknown.kind = 5;
    EXPECT_FALSE(CheckModTest(b.job.fields(), unknown, {kAllOptions, -1, kNonBit, 9}));
}

} // namespace
} // namespace recognition
