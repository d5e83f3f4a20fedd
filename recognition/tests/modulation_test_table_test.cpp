/*
 * Exercises CheckModTest on each of the seven ModTests records, one record per kind, through a
 * bench that writes lag-product features and coarse cells into a job fixture's AcfWork and reads
 * results from its first part. kKinds holds one passing setup per record, and the tests reapply it
 * before moving one input. They cover gating by an Options bit or the class mask, the outputs a
 * passing check writes, inclusive feature ranges, each kind's own border conditions, scores below
 * their caps, and which coarse cells the phase kinds count as peaks.
 */
#include "recognition/modulation_test_table.h"

#include "recognition/tests/analysis_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace recognition {
namespace {

using testing::JobFixture;

// Bits 3, 4, 5, 6, 7 and 9 are exactly the ownBit values in kKinds, so clearing one kind's bit
// leaves every other kind permitted.
constexpr int32_t kAllOptions = 8 | 16 | 32 | 64 | 128 | 512;
// Bit 9 serves as the default class mask and as the third permission field; the 9 passed after it
// is the class the carrier case expects in ClassVP.
constexpr uint32_t kNonBit = 1u << 9;

// A part whose lag-product features a test sets, and the records checked on it.
struct ModTestBench {
    // AnalysedLength 1000 turns a coarse cell's product count divided by 10 into a percentage, so
    // the wide setup's 500 centre products give 50. PhaseStep starts at -1 so a test can tell
    // whether a check wrote it.
    ModTestBench() {
        part().AnalysedLength = 1000;
        part().Bandwidth = 170;
        part().PhaseStep = -1;
    }
    // This is the part every check judges and whose outputs the tests read.
    TPartResult& part() { return job.fields().FParts[0]; }
    AcfFeatures& x() { return job.fields().FAcfWork.features; }
    AcfWork& work() { return job.fields().FAcfWork; }
    // Sets the four features that every record bounds by an inclusive minimum and maximum.
    void features(int32_t meanIm, int32_t meanRe, int32_t varIm, int32_t varRe) {
        x().AcfMeanIm = meanIm;
        x().AcfMeanRe = meanRe;
        x().AcfVarIm = varIm;
        x().AcfVarRe = varRe;
    }
    // The defaults permit every kind, so range and border tests can only fail on the features
    // themselves.
    bool check(size_t record, int32_t options = kAllOptions, int32_t classMask = kNonBit) {
        return CheckModTest(job.fields(), ModTests[record],
                            ModTestPermissions{options, classMask, kNonBit, 9});
    }

    // The tests never touch these vectors; every input reaches the check through the features and
    // coarse cells set by hand.
    JobFixture job{std::vector<float>(256), std::vector<float>(256)};
};

// Holds one kind's passing setup and the outputs a passing check must write: classVM, positions,
// phaseStep and score are compared with the part's ClassVM, Positions, PhaseStep and Score.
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
         // After the override, the sixteen cells of rows and columns 6 to 9 hold 15 × 30 + 50 =
         // 500 products, which is half of AnalysedLength 1000.
         for (size_t r = 6; r <= 9; ++r) {
             std::fill_n(k.work().coarse[r].begin() + 6, 4, 30);
         }
         k.work().coarse[6][6] = 50; // 500 of 1000 products in the centre
         k.x().AcfLeft = 10;
         k.x().AcfPeak3 = 10;
         // The wide kind needs a bandwidth above 1200, as the test of that bound shows.
         k.part().Bandwidth = 1201;
     },
     4, 0, -1, 50},
};

// Each kind is checked once with its permission withheld and once with it granted. A kind with an
// Options bit loses only that bit. The carrier, whose ownBit is -1, keeps all options and gets a
// class mask of 0 instead. A withheld check must fail and leave PhaseStep at the constructor's -1.
// A granted one must pass and write all four outputs.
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

// The carrier class written to ClassVP is the last ModTestPermissions field, 9.
TEST(ModTests, ACarrierNamesTheCarrierClass) {
    ModTestBench b;
    kKinds[0].set(b);
    ASSERT_TRUE(b.check(0));
    EXPECT_EQ(b.part().ClassVP, 9);
}

// With AcfPeak3 at 63, the two-phase record, whose real-mean range is 0 to 14, rejects a real mean
// of 14 that it accepts at 62. It also halves the imaginary variance before the 0-to-35 range, so
// 40 fails at 62 but passes at 63 as 20.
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
    // At 62 the figures are unshifted, so a real mean of 14 is back in range.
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

// Halving truncates: 71 becomes 35, the top of the range, and passes, while 72 becomes 36 and
// fails.
TEST(ModTests, TheHalvedImaginaryVarianceKeepsTheRangesTopOf35) {
    ModTestBench b;
    kKinds[2].set(b);
    b.x().AcfPeak3 = 63;
    b.x().AcfMeanRe = 13;
    for (const auto& [varIm, passes] : {std::pair{71, true}, std::pair{72, false}}) {
        b.x().AcfVarIm = varIm;
        EXPECT_EQ(b.check(2), passes) << varIm;
    }
}

// Peak columns 3 and 12 lie just outside the 4 to 11 that the peak-search test covers, and they
// fail both phase records. A cell needs 11 products to count as a first peak: 10 at [8][1] leaves
// the four-phase record short, and 11 lets it pass.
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

// Bandwidth exactly 1200 fails and 1200.5 passes, so the bound is strict and the comparison is in
// floating point. The failing check still replaces the hand-set AcfCentre of 3 with 50, the
// percentage of 500 products out of 1000.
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

// The carrier's mean ranges, imaginary -5 to 5 and real 10 to 15, pass at both ends and fail one
// step past either. Reusing the bench is sound because each pass reapplies the carrier setup over
// the same fields.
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
    // AnalysedLength 0 leaves nothing to take the centre percentage of, and the check must report
    // failure.
    b.part().AnalysedLength = 0;
    EXPECT_FALSE(b.check(6));
    // A copy of record 0 with its kind set to 5 must fail even with a class mask of -1, which has
    // every bit set.
    TModTest unknown = ModTests[0];
    unknown.kind = 5;
    EXPECT_FALSE(CheckModTest(b.job.fields(), unknown, {kAllOptions, -1, kNonBit, 9}));
}

// Each row gives the minimum and maximum of the four features in the order of fields. Each bound
// is checked on a fresh bench: both bounds must pass, and one below or one above must fail.
TEST(ModTests, EveryRangeOfTheTableHoldsAtBothEndsAndNoFurther) {
    // AcfMeanIm, AcfMeanRe, AcfVarIm, AcfVarRe: minimum and maximum of each record.
    const std::array<std::array<int32_t, 8>, 7> ranges{{
        {-5, 5, 10, 15, 0, 15, 0, 15},
        {-5, 5, 2, 12, 0, 20, 11, 70},
        {-4, 4, 0, 14, 0, 35, 23, 200},
        {-5, 5, 0, 14, 9, 90, 18, 160},
        {-6, 6, -9, 9, 45, 300, 0, 73},
        {-7, 7, -9, 9, 45, 300, 10, 250},
        {-4, 4, -4, 4, 15, 55, 15, 55},
    }};
    const std::array<int32_t AcfFeatures::*, 4> fields{
        &AcfFeatures::AcfMeanIm, &AcfFeatures::AcfMeanRe, &AcfFeatures::AcfVarIm,
        &AcfFeatures::AcfVarRe};
    for (size_t record = 0; record < ranges.size(); ++record) {
        for (size_t field = 0; field < fields.size(); ++field) {
            const int32_t lo = ranges[record][2 * field];
            const int32_t hi = ranges[record][2 * field + 1];
            for (const auto& [value, passes] :
                 {std::pair{lo, true}, std::pair{hi, true}, std::pair{lo - 1, false},
                  std::pair{hi + 1, false}}) {
                ModTestBench b;
                kKinds[record].set(b);
                if (record == 0) {
                    // The carrier's own rules on the variances stay out of the way.
                    b.x().AcfVarIm = 8;
                    b.part().Bandwidth = 100;
                }
                // The member pointer chooses the feature, so one loop covers all four columns of
                // the table.
                b.x().*fields[field] = value;
                EXPECT_EQ(b.check(record), passes)
                    << kKinds[record].what << ", feature " << field << " at " << value;
            }
        }
    }
}

// Each kind's own conditions at their borders, one feature moved from a case that passes.
TEST(ModTests, TheConditionsOfEachKindAtTheirBorders) {
    struct Border {
        const char* what;
        size_t record;
        std::function<void(ModTestBench&)> change;
        bool passes;
    };
    // Clears the four-phase base peak at [8][1] so the chosen cell is the only peak. With
    // AnalysedLength 1000, 20 products give a figure of 2 and 210 give 21.
    const auto peakCell = [](ModTestBench& k, size_t row, size_t column, int32_t products) {
        k.work().coarse[8][1] = 0;
        k.work().coarse[row][column] = products; // of 1000: a figure of products / 10
    };
    // Empties the 4 × 4 centre block and puts all products in one cell. So 210 products make a
    // centre of 21, and 209 truncate to 20.
    const auto centreProducts = [](ModTestBench& k, int32_t products) {
        for (size_t r = 6; r <= 9; ++r) {
            std::fill_n(k.work().coarse[r].begin() + 6, 4, 0);
        }
        k.work().coarse[7][7] = products;
    };
    // Carrier: the real variance may exceed a zero imaginary variance by 2 but not by 3, and it
    // may be twice the imaginary. At an imaginary variance of 8 it tops out at 10 at 170 Hz, but
    // at 11 at 130 Hz. On-off: AcfPeak3 + AcfCentre must lie from 40 to 100, so 61 + 40 = 101
    // fails.
    const Border borders[] = {
        {"carrier, left 1", 0, [](ModTestBench& k) { k.x().AcfLeft = 1; }, true},
        {"carrier, left 2", 0, [](ModTestBench& k) { k.x().AcfLeft = 2; }, false},
        {"carrier, third peak 70", 0, [](ModTestBench& k) { k.x().AcfPeak3 = 70; }, true},
        {"carrier, third peak 69", 0, [](ModTestBench& k) { k.x().AcfPeak3 = 69; }, false},
        {"carrier, third peak 100", 0, [](ModTestBench& k) { k.x().AcfPeak3 = 100; }, true},
        {"carrier, third peak 101", 0, [](ModTestBench& k) { k.x().AcfPeak3 = 101; }, false},
        {"carrier, centre 1", 0, [](ModTestBench& k) { k.x().AcfCentre = 1; }, true},
        {"carrier, centre 2", 0, [](ModTestBench& k) { k.x().AcfCentre = 2; }, false},
        {"carrier, outer phase 1", 0, [](ModTestBench& k) { k.x().AcfPhaseOuter = 1; }, true},
        {"carrier, outer phase 2", 0, [](ModTestBench& k) { k.x().AcfPhaseOuter = 2; }, false},
        {"carrier, small 1", 0, [](ModTestBench& k) { k.x().AcfSmall = 1; }, true},
        {"carrier, small 2", 0, [](ModTestBench& k) { k.x().AcfSmall = 2; }, false},
        {"carrier, real variance 2 over none", 0, [](ModTestBench& k) { k.x().AcfVarRe = 2; }, true},
        {"carrier, real variance 3 over none", 0, [](ModTestBench& k) { k.x().AcfVarRe = 3; }, false},
        {"carrier, real variance twice the imaginary", 0,
         [](ModTestBench& k) {
             k.x().AcfVarIm = 4;
             k.x().AcfVarRe = 8;
         },
         true},
        {"carrier, real variance 10 at 170 Hz", 0,
         [](ModTestBench& k) {
             k.x().AcfVarIm = 8;
             k.x().AcfVarRe = 10;
         },
         true},
        {"carrier, real variance 11 at 170 Hz", 0,
         [](ModTestBench& k) {
             k.x().AcfVarIm = 8;
             k.x().AcfVarRe = 11;
         },
         false},
        {"carrier, real variance 11 at 130 Hz", 0,
         [](ModTestBench& k) {
             k.x().AcfVarIm = 8;
             k.x().AcfVarRe = 11;
             k.part().Bandwidth = 130;
         },
         true},
        {"carrier, real variance 11 at 131 Hz", 0,
         [](ModTestBench& k) {
             k.x().AcfVarIm = 8;
             k.x().AcfVarRe = 11;
             k.part().Bandwidth = 131;
         },
         false},
        {"on-off, left 2", 1, [](ModTestBench& k) { k.x().AcfLeft = 2; }, true},
        {"on-off, left 3", 1, [](ModTestBench& k) { k.x().AcfLeft = 3; }, false},
        {"on-off, third peak 14", 1, [](ModTestBench& k) { k.x().AcfPeak3 = 14; }, true},
        {"on-off, third peak 13", 1, [](ModTestBench& k) { k.x().AcfPeak3 = 13; }, false},
        {"on-off, third peak 75", 1,
         [](ModTestBench& k) {
             // Lowering AcfCentre to 25 keeps 75 + 25 within the on-off sum of 100, so only the
             // third-peak maximum decides.
             k.x().AcfPeak3 = 75;
             k.x().AcfCentre = 25;
         },
         true},
        {"on-off, third peak 76", 1,
         [](ModTestBench& k) {
             k.x().AcfPeak3 = 76;
             k.x().AcfCentre = 24;
         },
         false},
        {"on-off, outer phase 14", 1, [](ModTestBench& k) { k.x().AcfPhaseOuter = 14; }, true},
        {"on-off, outer phase 15", 1, [](ModTestBench& k) { k.x().AcfPhaseOuter = 15; }, false},
        {"on-off, small 17", 1, [](ModTestBench& k) { k.x().AcfSmall = 17; }, true},
        {"on-off, small 16", 1, [](ModTestBench& k) { k.x().AcfSmall = 16; }, false},
        {"on-off, small 82", 1, [](ModTestBench& k) { k.x().AcfSmall = 82; }, true},
        {"on-off, small 83", 1, [](ModTestBench& k) { k.x().AcfSmall = 83; }, false},
        {"on-off, centre 16", 1, [](ModTestBench& k) { k.x().AcfCentre = 16; }, true},
        {"on-off, centre 15", 1, [](ModTestBench& k) { k.x().AcfCentre = 15; }, false},
        {"on-off, centre 83", 1,
         [](ModTestBench& k) {
             k.x().AcfCentre = 83;
             k.x().AcfPeak3 = 17;
         },
         true},
        {"on-off, centre 84", 1,
         [](ModTestBench& k) {
             k.x().AcfCentre = 84;
             k.x().AcfPeak3 = 16;
         },
         false},
        {"on-off, peak and centre 40", 1,
         [](ModTestBench& k) {
             k.x().AcfPeak3 = 20;
             k.x().AcfCentre = 20;
         },
         true},
        {"on-off, peak and centre 39", 1,
         [](ModTestBench& k) {
             k.x().AcfPeak3 = 20;
             k.x().AcfCentre = 19;
         },
         false},
        {"on-off, peak and centre 101", 1, [](ModTestBench& k) { k.x().AcfPeak3 = 61; }, false},
        {"two-phase, left 3", 2, [](ModTestBench& k) { k.x().AcfLeft = 3; }, true},
        {"two-phase, left 2", 2, [](ModTestBench& k) { k.x().AcfLeft = 2; }, false},
        {"two-phase, left 56", 2, [](ModTestBench& k) { k.x().AcfLeft = 56; }, true},
        {"two-phase, left 57", 2, [](ModTestBench& k) { k.x().AcfLeft = 57; }, false},
        {"two-phase, third peak 41", 2, [](ModTestBench& k) { k.x().AcfPeak3 = 41; }, true},
        {"two-phase, third peak 40", 2, [](ModTestBench& k) { k.x().AcfPeak3 = 40; }, false},
        {"two-phase, third peak 97", 2, [](ModTestBench& k) { k.x().AcfPeak3 = 97; }, true},
        {"two-phase, third peak 98", 2, [](ModTestBench& k) { k.x().AcfPeak3 = 98; }, false},
        {"two-phase, centre 38", 2, [](ModTestBench& k) { k.x().AcfCentre = 38; }, true},
        {"two-phase, centre 39", 2, [](ModTestBench& k) { k.x().AcfCentre = 39; }, false},
        {"two-phase, first peak 2", 2, [&](ModTestBench& k) { peakCell(k, 8, 1, 20); }, true},
        {"two-phase, first peak 3", 2, [&](ModTestBench& k) { peakCell(k, 8, 1, 30); }, false},
        {"two-phase, second peak 2", 2, [&](ModTestBench& k) { peakCell(k, 1, 13, 20); }, true},
        {"two-phase, second peak 3", 2, [&](ModTestBench& k) { peakCell(k, 1, 13, 30); }, false},
        {"two-phase, peaks 2 and 1", 2,
         [&](ModTestBench& k) {
             // Figures of 2 and 1 together fail, although a 2 alone passes in either peak zone.
             peakCell(k, 8, 1, 20);
             k.work().coarse[1][13] = 11;
         },
         false},
        {"four-phase, left 2", 3,
         [](ModTestBench& k) {
             // AcfPeak3 60 keeps peaks + left + third peak well above the 46 required, so only the
             // left minimum of 2 decides.
             k.x().AcfLeft = 2;
             k.x().AcfPeak3 = 60;
         },
         true},
        {"four-phase, left 1", 3,
         [](ModTestBench& k) {
             k.x().AcfLeft = 1;
             k.x().AcfPeak3 = 60;
         },
         false},
        {"four-phase, left 25", 3, [](ModTestBench& k) { k.x().AcfLeft = 25; }, true},
        {"four-phase, left 26", 3, [](ModTestBench& k) { k.x().AcfLeft = 26; }, false},
        {"four-phase, third peak 23", 3,
         [](ModTestBench& k) {
             // AcfLeft 25 lifts the sum to 3 + 25 + 23 = 51, so the third-peak minimum decides. At
             // the base left of 10, AcfPeak3 33 gives 3 + 10 + 33 = 46, the least sum that passes.
             k.x().AcfPeak3 = 23;
             k.x().AcfLeft = 25;
         },
         true},
        {"four-phase, third peak 22", 3,
         [](ModTestBench& k) {
             k.x().AcfPeak3 = 22;
             k.x().AcfLeft = 25;
         },
         false},
        {"four-phase, third peak 97", 3, [](ModTestBench& k) { k.x().AcfPeak3 = 97; }, true},
        {"four-phase, third peak 98", 3, [](ModTestBench& k) { k.x().AcfPeak3 = 98; }, false},
        {"four-phase, centre 30", 3, [](ModTestBench& k) { k.x().AcfCentre = 30; }, true},
        {"four-phase, centre 31", 3, [](ModTestBench& k) { k.x().AcfCentre = 31; }, false},
        {"four-phase, first peak 21", 3, [&](ModTestBench& k) { peakCell(k, 8, 1, 210); }, true},
        {"four-phase, first peak 22", 3, [&](ModTestBench& k) { peakCell(k, 8, 1, 220); }, false},
        {"four-phase, second peak 21", 3, [&](ModTestBench& k) { peakCell(k, 8, 14, 210); }, true},
        {"four-phase, second peak 22", 3, [&](ModTestBench& k) { peakCell(k, 8, 14, 220); }, false},
        {"four-phase, figures of 46", 3, [](ModTestBench& k) { k.x().AcfPeak3 = 33; }, true},
        {"four-phase, figures of 45", 3, [](ModTestBench& k) { k.x().AcfPeak3 = 32; }, false},
        {"four-phase, peaks of 2", 3, [&](ModTestBench& k) { peakCell(k, 8, 1, 20); }, false},
        {"frequency, third peak 19", 4, [](ModTestBench& k) { k.x().AcfPeak3 = 19; }, true},
        {"frequency, third peak 20", 4, [](ModTestBench& k) { k.x().AcfPeak3 = 20; }, false},
        {"frequency, first peak 12", 4,
         [](ModTestBench& k) {
             k.x().AcfPeak1 = 12;
             k.x().AcfCentre = 0;
         },
         true},
        {"frequency, first peak 11", 4,
         [](ModTestBench& k) {
             k.x().AcfPeak1 = 11;
             k.x().AcfCentre = 0;
         },
         false},
        {"frequency, first peak 82", 4,
         [](ModTestBench& k) {
             k.x().AcfPeak1 = 82;
             k.x().AcfPeak2 = 12;
         },
         true},
        {"frequency, first peak 83", 4,
         [](ModTestBench& k) {
             k.x().AcfPeak1 = 83;
             k.x().AcfPeak2 = 12;
         },
         false},
        {"frequency, second peak 12", 4,
         [](ModTestBench& k) {
             k.x().AcfPeak2 = 12;
             k.x().AcfCentre = 0;
         },
         true},
        {"frequency, second peak 11", 4,
         [](ModTestBench& k) {
             k.x().AcfPeak2 = 11;
             k.x().AcfCentre = 0;
         },
         false},
        {"frequency, second peak 83", 4,
         [](ModTestBench& k) {
             k.x().AcfPeak2 = 83;
             k.x().AcfPeak1 = 12;
         },
         false},
        {"frequency, centre a quarter of 81", 4,
         [](ModTestBench& k) {
             // 41 + 40 = 81 and 81 / 4 = 20.25, so a centre of 20 passes. 43 + 40 = 83 gives
             // 20.75, so a centre of 21 fails.
             k.x().AcfPeak1 = 41;
             k.x().AcfCentre = 20;
         },
         true},
        {"frequency, centre above a quarter of 83", 4,
         [](ModTestBench& k) {
             k.x().AcfPeak1 = 43;
             k.x().AcfCentre = 21;
         },
         false},
        {"frequency, peaks of 38", 4,
         [](ModTestBench& k) {
             // A peak sum of 19 + 19 = 38 passes and 37 fails. A centre of 0 keeps the quarter
             // rule out of the way. The top, 99, comes from AcfPeak1 59 with the base AcfPeak2 40.
             k.x().AcfPeak1 = 19;
             k.x().AcfPeak2 = 19;
             k.x().AcfCentre = 0;
         },
         true},
        {"frequency, peaks of 37", 4,
         [](ModTestBench& k) {
             k.x().AcfPeak1 = 19;
             k.x().AcfPeak2 = 18;
             k.x().AcfCentre = 0;
         },
         false},
        {"frequency, peaks of 99", 4, [](ModTestBench& k) { k.x().AcfPeak1 = 59; }, true},
        {"frequency, peaks of 100", 4, [](ModTestBench& k) { k.x().AcfPeak1 = 60; }, false},
        {"many positions, centre 4", 5, [](ModTestBench& k) { k.x().AcfCentre = 4; }, true},
        {"many positions, centre 5", 5, [](ModTestBench& k) { k.x().AcfCentre = 5; }, false},
        {"many positions, centre 0", 5, [](ModTestBench& k) { k.x().AcfCentre = 0; }, true},
        {"many positions, centre -1", 5, [](ModTestBench& k) { k.x().AcfCentre = -1; }, false},
        {"many positions, first peak at the centre", 5, [](ModTestBench& k) { k.x().AcfPeak1 = 2; },
         false},
        {"many positions, second peak at the centre", 5,
         [](ModTestBench& k) { k.x().AcfPeak2 = 2; }, false},
        {"many positions, third peak at the centre", 5,
         [](ModTestBench& k) { k.x().AcfPeak3 = 2; }, false},
        {"many positions, every peak above the centre", 5,
         [](ModTestBench& k) {
             // Every peak must exceed the centre of 2: peaks of 3 pass, and any single peak equal
             // to 2 fails.
             k.x().AcfPeak1 = 3;
             k.x().AcfPeak2 = 3;
             k.x().AcfPeak3 = 3;
         },
         true},
        {"wide, left below the centre", 6, [](ModTestBench& k) { k.x().AcfLeft = 49; }, true},
        {"wide, left at the centre", 6, [](ModTestBench& k) { k.x().AcfLeft = 50; }, false},
        {"wide, third peak below the centre", 6, [](ModTestBench& k) { k.x().AcfPeak3 = 49; },
         true},
        {"wide, third peak at the centre", 6, [](ModTestBench& k) { k.x().AcfPeak3 = 50; }, false},
        {"wide, centre 21", 6, [&](ModTestBench& k) { centreProducts(k, 210); }, true},
        {"wide, centre 20", 6, [&](ModTestBench& k) { centreProducts(k, 209); }, false},
        {"wide, centre 85", 6, [&](ModTestBench& k) { centreProducts(k, 859); }, true},
        {"wide, centre 86", 6, [&](ModTestBench& k) { centreProducts(k, 860); }, false},
    };
    // Each border starts from a fresh bench with its kind's passing setup, so a verdict reflects
    // that one change.
    for (const Border& b : borders) {
        ModTestBench bench;
        kKinds[b.record].set(bench);
        b.change(bench);
        EXPECT_EQ(bench.check(b.record), b.passes) << b.what;
    }
}

// The results round to the nearest whole number: 1.1 × (20 + 20 − 4) = 39.6 gives 40. Adding a
// second four-phase peak of 3 gives 1.1 × (3 + 3 + 10 + 40) = 61.6, which becomes 62. Three peaks
// of 10 give 1.1 × 30 = 33.
TEST(ModTests, ScoresBelowTheirCaps) {
    struct Case {
        const char* what;
        size_t record;
        std::function<void(ModTestBench&)> change;
        int32_t score;
    };
    const Case cases[] = {
        {"on-off: 1.1 × (third peak + centre − imaginary mean)", 1,
         [](ModTestBench& k) {
             k.x().AcfPeak3 = 20;
             k.x().AcfCentre = 20;
             k.x().AcfMeanIm = 4;
         },
         40},
        {"four-phase: 1.1 × (peaks + left + third peak)", 3,
         [](ModTestBench& k) { k.work().coarse[8][13] = 30; }, 62},
        {"many positions: 1.1 × the three peaks", 5,
         [](ModTestBench& k) {
             k.x().AcfPeak1 = 10;
             k.x().AcfPeak2 = 10;
             k.x().AcfPeak3 = 10;
         },
         33},
        {"wide: the centre in percent of few products", 6,
         [](ModTestBench& k) {
             // With AnalysedLength 100, the 21 products in one centre cell are 21 percent. Zeroing
             // AcfLeft and AcfPeak3 keeps both below that centre.
             k.part().AnalysedLength = 100;
             for (size_t r = 6; r <= 9; ++r) {
                 std::fill_n(k.work().coarse[r].begin() + 6, 4, 0);
             }
             k.work().coarse[9][9] = 21;
             k.x().AcfLeft = 0;
             k.x().AcfPeak3 = 0;
         },
         21},
    };
    for (const Case& c : cases) {
        ModTestBench b;
        kKinds[c.record].set(b);
        c.change(b);
        ASSERT_TRUE(b.check(c.record)) << c.what;
        EXPECT_EQ(b.part().Score, c.score) << c.what;
    }
}

// Where the phase tests look for their two peaks: rows by the column of the strongest
// lag product, the first peak in columns 0 to 3, the second in 12 to 15.
TEST(ModTests, ThePhasePeaksAreSoughtInTheRowsOfThePeakColumn) {
    struct Case {
        int32_t peakColumn;
        size_t row;
        size_t column;
        bool counted;
    };
    // The cases expect peak columns 4 and 5 to count first peaks in rows 1 to 6 and second peaks
    // in rows 8 to 13. Columns 6 and 7 count both in rows 5 to 11. Columns 8 to 11 count first
    // peaks in rows 8 to 13 and second peaks in rows 1 to 6. Each false case sits just outside one
    // of these bands.
    const Case cases[] = {
        {4, 1, 0, true},   {4, 6, 3, true},    {5, 7, 0, false},   {4, 0, 1, false},
        {5, 8, 12, true},  {4, 13, 15, true},  {4, 14, 12, false}, {6, 5, 0, true},
        {7, 11, 3, true},  {6, 4, 0, false},   {7, 12, 1, false},  {6, 5, 15, true},
        {7, 11, 12, true}, {6, 12, 13, false}, {8, 8, 0, true},    {11, 13, 3, true},
        {9, 7, 0, false},  {8, 1, 12, true},   {10, 6, 15, true},  {11, 7, 13, false},
    };
    for (const Case& c : cases) {
        ModTestBench b;
        kKinds[3].set(b);
        // Clearing the base cell leaves the test cell as the only peak. Its figure of 3 alone is
        // enough, as in the base four-phase setup.
        b.work().coarse[8][1] = 0;
        b.x().AcfPeakCol = c.peakColumn;
        b.work().coarse[c.row][c.column] = 30; // a figure of 3
        EXPECT_EQ(b.check(3), c.counted)
            << "column " << c.peakColumn << ", cell " << c.row << "," << c.column;
    }
}

} // namespace
} // namespace recognition
