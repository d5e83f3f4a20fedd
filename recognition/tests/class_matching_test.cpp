#include "recognition/class_matching.h"

#include "recognition/filter_table.h"
#include "recognition/signal_conditioning.h"
#include "recognition/spectra.h"
#include "recognition/tests/analysis_fixture.h"
#include "recognition/tests/trained_classes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace recognition {
namespace {

using testing::bandSignal;
using testing::BandSignal;
using testing::JobFixture;
using testing::kModelShift;
using testing::kRate;
using testing::PartBench;
using testing::station;
using testing::trainedClass;

BandSignal teletype() {
    band::Station s = station(band::StationKind::Fsk);
    s.speed = 50;
    s.shiftHz = 170;
    s.text = "RYRY THE QUICK BROWN FOX 0123456789";
    return bandSignal(s, 0, 22039);
}

// An alphabet of `count` copies of the class trained on the signal, each its own number.
ReferenceAlphabet alphabetOf(const BandSignal& s, int32_t count, int32_t shift = kModelShift) {
    ReferenceAlphabet a;
    a.ClassCount = count;
    const TTransmissionClass c = trainedClass(s, 0, shift);
    for (int32_t i = 0; i < count; ++i) {
        a.Classes[static_cast<size_t>(i)] = c;
        a.Classes[static_cast<size_t>(i)].Number = i;
        a.LoadedMask |= classBit(i);
    }
    return a;
}

TEST(SpPatternMatch, TheModelFoundAtItsLagWithItsOffset) {
    PartBench bench(teletype());
    AnalysisFields& f = bench.fields();
    const TTransmissionClass c = trainedClass(teletype(), 0);
    ClassMatch match;
    EXPECT_EQ(SpPatternMatch(f, c, match), f.FBandLo);
    EXPECT_NEAR(match.MatchCosB, 1.0f, 1e-4f);
    EXPECT_NEAR(match.MatchOffset, kModelShift * kRate / 256, 1e-3f);

    // Energy outside the class's range: no fit, and the answer is the middle bin.
    TTransmissionClass narrow = c;
    narrow.EMax = f.FEnergy * 0.99f;
    EXPECT_EQ(SpPatternMatch(f, narrow, match), 50);
    EXPECT_EQ(match.MatchCosB, 0);

    // A flat spectrum and a flat model fit every lag alike: the lowest is taken.
    f.FNormSpec.fill(1);
    f.FEnergy = static_cast<float>(f.FBandHi - f.FBandLo + 1);
    TTransmissionClass flat = c;
    flat.BinCount = 10;
    flat.Model.fill(1);
    flat.ModelEnergy = 100;
    EXPECT_EQ(SpPatternMatch(f, flat, match), f.FBandLo);

    // A model wider than the band has no position in it.
    flat.StartBin = 0;
    flat.BinCount = f.FBandHi - f.FBandLo + 2;
    match.MatchOffset = 7;
    EXPECT_EQ(SpPatternMatch(f, flat, match), 50);
    EXPECT_EQ(match.MatchCosB, 0);
    EXPECT_EQ(match.MatchOffset, 0);
}

TEST(ProperDomain, TheEnergyBoundsFollowTheCosineCells) {
    TTransmissionClass c;
    c.CosMin = 0.5f;
    c.CosMax = 0.9f;
    c.CosLevels = 4;
    c.CosStep = 0.1f;
    c.EMinByCos = {1, 2, 3, 4, 5};
    c.EMaxByCos = {10, 20, 30, 40, 50};
    struct Case {
        float cosB;
        float energy;
        bool inside;
    };
    const Case cases[] = {
        {0.49f, 5, false},  // below the cosine range
        {0.91f, 45, false}, // above it
        {0.55f, 1.51f, true},  {0.55f, 1.49f, false}, {0.55f, 15, true},
        {0.55f, 15.5f, false}, {0.85f, 4.5f, true},   {0.85f, 45, true},
        {0.85f, 45.5f, false}, {0.9f, 49.9f, true}, // the top edge of the last cell
    };
    for (const Case& k : cases) {
        EXPECT_EQ(ProperDomain(c, ClassMatch{k.cosB, 0}, k.energy), k.inside)
            << k.cosB << " " << k.energy;
    }
}

TEST(PartExecVP, NoClassMaskMatchesNothing) {
    const BandSignal s = teletype();
    const ReferenceAlphabet a = alphabetOf(s, 3);
    PartBench bench(s, 0);
    int32_t length = bench.fields().FTotalSamples;
    EXPECT_FALSE(PartExecVP(bench.fields(), a, 0, length));
    EXPECT_EQ(bench.part().ClassVP, kClassUndecided);
    EXPECT_EQ(bench.fields().FMatches[0].MatchCosB, 0);
}

TEST(PartExecVP, TheThirtySecondClassIsNeverEnabled) {
    const BandSignal s = teletype();
    const ReferenceAlphabet a = alphabetOf(s, kMaxClasses, 0);
    PartBench bench(s, static_cast<int32_t>(classBit(31)));
    int32_t length = bench.fields().FTotalSamples;
    EXPECT_FALSE(PartExecVP(bench.fields(), a, 0, length));
    EXPECT_EQ(bench.fields().FMatches[31].MatchCosB, 0);
}

TEST(PartExecVP, EqualFitsTakeTheLowerClassAndExcludedClassesRankButAreNotTaken) {
    const BandSignal s = teletype();
    // Unshifted models: a class left out of the matching would pass every later test.
    ReferenceAlphabet a = alphabetOf(s, 3, 0);
    {
        PartBench bench(s);
        int32_t length = bench.fields().FTotalSamples;
        ASSERT_TRUE(PartExecVP(bench.fields(), a, 0, length));
        EXPECT_EQ(bench.part().ClassVP, 0);
        EXPECT_EQ(bench.part().Score, 99 + (bench.fields().FMatches[0].MatchCosB >= 1 ? 1 : 0));
        EXPECT_EQ(bench.part().Bandwidth, 3000);
    }
    // Class 0 is wider than the job's band and class 1 is switched off: both keep a match
    // figure of 0 and still rank, and class 2 is the one taken.
    a.Classes[0].Band = 3500;
    PartBench bench(s, ~0b010);
    int32_t length = bench.fields().FTotalSamples;
    ASSERT_TRUE(PartExecVP(bench.fields(), a, 0, length));
    EXPECT_EQ(bench.part().ClassVP, 2);
    EXPECT_EQ(bench.fields().FMatches[0].MatchCosB, 0);
    EXPECT_EQ(bench.fields().FMatches[1].MatchCosB, 0);

    // With class 2 refused, the two left out come next in the ranking and are not taken.
    a.Classes[2].Modulation = 9;
    PartBench refused(s, ~0b010);
    length = refused.fields().FTotalSamples;
    EXPECT_FALSE(PartExecVP(refused.fields(), a, 0, length));
    EXPECT_EQ(refused.part().ClassVP, kClassUndecided);
}

TEST(PartExecVP, EachTrialStartsFromThePartAsItCame) {
    // Class 0, a keyed class whose speed never fits, is tried first and rejected; class 1,
    // a spectrum class, is then taken with nothing of class 0's trial left in the part.
    const BandSignal s = teletype();
    ReferenceAlphabet a = alphabetOf(s, 2);
    a.Classes[0].Modulation = 3;
    a.Classes[0].Positions = 2;
    a.Classes[0].Speed = 1000;
    a.Classes[0].Spacing = 170;
    a.Classes[0].Number = 5;
    PartBench bench(s);
    const int32_t total = bench.fields().FTotalSamples;
    int32_t length = total;
    ASSERT_TRUE(PartExecVP(bench.fields(), a, 0, length));
    const TPartResult& part = bench.part();
    EXPECT_EQ(part.ClassVP, 1);
    EXPECT_EQ(part.Shift, 0);
    EXPECT_EQ(part.Positions, 0);
    EXPECT_EQ(part.Speed, 0);
    EXPECT_EQ(part.ClassVM, kClassUndecided);
    // Only the accepted trial's shift counts.
    EXPECT_EQ(part.Frequency, 7000000 + std::lround(-kModelShift * kRate / 256));
    // The second trial filtered the saved length, not what the first left.
    const auto taps =
        static_cast<int32_t>(filterTable()[static_cast<size_t>(chooseFilter(3000))].taps.size());
    EXPECT_EQ(length, total - 2 * taps);
}

TEST(PartExecVP, ShortAndLongTransmissionsOfTheTwinClasses) {
    const BandSignal s = teletype();
    const auto taps =
        static_cast<int32_t>(filterTable()[static_cast<size_t>(chooseFilter(3000))].taps.size());
    struct Case {
        int32_t accepted; // the class that passes; the other one never does
        int32_t filtered; // the part's length once the trial has filtered it
        bool twinEnabled;
        int32_t reported;
    };
    const Case cases[] = {
        {4, 2999, true, 16}, {4, 3000, true, 4},   {4, 2999, false, 4},
        {16, 3001, true, 4}, {16, 3000, true, 16}, {16, 3001, false, 16},
    };
    for (const Case& c : cases) {
        ReferenceAlphabet a = alphabetOf(s, 17);
        const int32_t twin = c.accepted == 4 ? 16 : 4;
        a.Classes[static_cast<size_t>(twin)].Modulation = 9; // never accepted
        const auto mask =
            static_cast<int32_t>(classBit(c.accepted) | (c.twinEnabled ? classBit(twin) : 0u));
        PartBench bench(s, mask);
        int32_t length = c.filtered + 2 * taps;
        ASSERT_TRUE(PartExecVP(bench.fields(), a, 0, length)) << c.accepted << " " << c.filtered;
        EXPECT_EQ(length, c.filtered);
        EXPECT_EQ(bench.part().ClassVP, c.reported) << c.accepted << " " << c.filtered;
    }
}

TEST(IndividChar, AKeyedClassMeasuresItsSpeedAndReportsItsNumberAsShift) {
    const BandSignal s = teletype();
    TTransmissionClass c = trainedClass(s, 7, 0);
    c.Modulation = 3;
    c.Positions = 2;
    c.Speed = 50;
    c.Spacing = 170;
    c.Band = 2000;
    c.CorrTau = 2000.0f / (2 * 170); // the two tones half a turn apart over the lag
    ReferenceAlphabet a;
    PartBench bench(s);
    int32_t length = bench.fields().FTotalSamples;
    ClassMatch match;
    SpPatternMatch(bench.fields(), c, match);
    ASSERT_TRUE(IndividChar(bench.fields(), a, c, match, 0, length));
    EXPECT_EQ(bench.part().ClassVM, 3);
    EXPECT_NEAR(bench.part().Speed, 50, 4);
    EXPECT_EQ(bench.part().Shift, 7);

    c.Speed = 70;
    PartBench other(s);
    length = other.fields().FTotalSamples;
    EXPECT_FALSE(IndividChar(other.fields(), a, c, match, 0, length));
    EXPECT_EQ(other.part().ClassVM, kClassUndecided);
    EXPECT_EQ(other.part().Speed, 0);
    EXPECT_EQ(other.part().Shift, 7);
}

TEST(IndividChar, KeyingBoundsAndTheLaggedProductBorders) {
    TTransmissionClass c;
    c.Speed = 50;
    c.Spacing = 170;
    struct Keying {
        int32_t speed;
        int32_t shift;
        bool fits;
    };
    for (const Keying k :
         {Keying{60, 187, true}, Keying{40, 153, true}, Keying{61, 170, false},
          Keying{39, 170, false}, Keying{50, 188, false}, Keying{50, 152, false}}) {
        EXPECT_EQ(KeyingFits(c, k.speed, k.shift), k.fits) << k.speed << " " << k.shift;
    }
    struct Figures {
        int32_t centre;
        int32_t axis;
        bool fits;
    };
    for (const Figures x :
         {Figures{15, 14, true}, Figures{39, 39, true}, Figures{40, 20, false},
          Figures{14, 20, false}, Figures{20, 13, false}, Figures{20, 40, false}}) {
        EXPECT_EQ(LaggedProductsFit({x.centre, x.axis}), x.fits) << x.centre << " " << x.axis;
    }
}

TEST(MultiChanEx, SteadyLinesAgainstChangingOnesAndLinesOutsideTheSpectrum) {
    PartBench bench(teletype());
    AnalysisFields& f = bench.fields();
    for (auto& row : f.FSpecRows) {
        row.fill(1);
    }
    TTransmissionClass steady;
    steady.Spacing = 0;
    TTransmissionClass changing;
    changing.Spacing = 1;
    const int32_t rows = static_cast<int32_t>(f.FSpecRows.size());
    EXPECT_TRUE(MultiChanEx(f, steady, ClassMatch{}, 0, rows));
    EXPECT_FALSE(MultiChanEx(f, changing, ClassMatch{}, 0, rows));
    for (int32_t r = 0; r < rows; r += 2) {
        f.FSpecRows[static_cast<size_t>(r)].fill(0);
        f.FSpecRows[static_cast<size_t>(r)][0] = 1;
    }
    EXPECT_TRUE(MultiChanEx(f, changing, ClassMatch{}, 0, rows));
    // An offset that puts the lines near bin 120 (most beyond the spectrum), and one that
    // puts them all beyond it.
    const float farUp = -67.0f * kRate / 256;
    EXPECT_TRUE(MultiChanEx(f, changing, ClassMatch{1, farUp}, 0, rows));
    EXPECT_FALSE(MultiChanEx(f, changing, ClassMatch{1, 2 * farUp}, 0, rows));
    EXPECT_FALSE(MultiChanEx(f, steady, ClassMatch{}, 5, 5));
}

} // namespace
} // namespace recognition
