#include "recognition/class_model_fit.h"
#include "recognition/class_stage.h"

#include "recognition/filter_table.h"
#include "recognition/signal_conditioning.h"
#include "recognition/spectra.h"
#include "recognition/tests/analysis_fixture.h"
#include "recognition/tests/trained_classes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>

namespace recognition {
namespace {

using testing::bandSignal;
using testing::BandSignal;
using testing::JobFixture;
using testing::kJobSamples;
using testing::kModelShift;
using testing::kRate;
using testing::PartBench;
using testing::station;
using testing::teletype50Bd;
using testing::trainedClass;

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

// The alphabet with its first `keyed` classes keyed at a speed the teletype never keeps.
ReferenceAlphabet withKeyedClassesThatNeverFit(const BandSignal& s, int32_t count, int32_t keyed) {
    ReferenceAlphabet a = alphabetOf(s, count);
    for (int32_t i = 0; i < keyed; ++i) {
        TTransmissionClass& c = a.Classes[static_cast<size_t>(i)];
        c.Modulation = ModulationCode::FrequencyKeying;
        c.Positions = 2;
        c.Speed = 1000;
        c.Spacing = 170;
        c.Number = 5 + i;
    }
    return a;
}

TEST(PartExecVP, NoClassMaskMatchesNothing) {
    const BandSignal s = teletype50Bd();
    const ReferenceAlphabet a = alphabetOf(s, 3);
    PartBench bench(s, 0);
    int32_t length = bench.fields().FTotalSamples;
    EXPECT_FALSE(PartExecVP(bench.fields(), a, 0, length));
    EXPECT_EQ(bench.part().ClassVP, kClassUndecided);
    EXPECT_EQ(bench.fields().FMatches[0].MatchCosB, 0);
}

TEST(PartExecVP, TheThirtySecondClassIsNeverEnabled) {
    const BandSignal s = teletype50Bd();
    const ReferenceAlphabet a = alphabetOf(s, kMaxClasses, 0);
    PartBench bench(s, static_cast<int32_t>(classBit(31)));
    int32_t length = bench.fields().FTotalSamples;
    EXPECT_FALSE(PartExecVP(bench.fields(), a, 0, length));
    EXPECT_EQ(bench.fields().FMatches[31].MatchCosB, 0);
}

TEST(PartExecVP, EqualFitsTakeTheLowerClassAndExcludedClassesRankButAreNotTaken) {
    const BandSignal s = teletype50Bd();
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
    const BandSignal s = teletype50Bd();
    const ReferenceAlphabet a = withKeyedClassesThatNeverFit(s, 2, 1);
    PartBench bench(s);
    const int32_t total = bench.fields().FTotalSamples;
    int32_t length = total;
    ASSERT_TRUE(PartExecVP(bench.fields(), a, 0, length));
    const TPartResult& part = bench.part();
    EXPECT_EQ(part.ClassVP, 1);
    EXPECT_EQ(part.Shift, 0);
    EXPECT_EQ(part.Positions, 0);
    EXPECT_EQ(part.Speed, 0);
    EXPECT_EQ(part.ClassVM, ModulationCode::Undecided);
    // Only the accepted trial's shift counts.
    EXPECT_EQ(part.Frequency, 7000000 + std::lround(-kModelShift * kRate / 256));
    // The second trial filtered the saved length, not what the first left.
    const auto taps =
        static_cast<int32_t>(filterTable()[static_cast<size_t>(chooseFilter(3000))].taps.size());
    EXPECT_EQ(length, total - 2 * taps);
}

TEST(PartExecVP, ShortAndLongTransmissionsOfTheTwinClasses) {
    const BandSignal s = teletype50Bd();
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

TEST(IndividChar, AKeyedClassPostsItsSpeedAndItsNumberAsTheShift) {
    const BandSignal s = teletype50Bd();
    TTransmissionClass c = trainedClass(s, 7, 0);
    c.Modulation = ModulationCode::FrequencyKeying;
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
    EXPECT_EQ(bench.part().ClassVM, ModulationCode::FrequencyKeying);
    EXPECT_EQ(bench.part().Speed, 50);
    // The class's classifier number as the shift; the spacing in hertz in the part's own
    // figures.
    EXPECT_EQ(bench.part().Shift, 7);
    EXPECT_NEAR(bench.part().MeasuredSpacing, 170, 17);

    c.Speed = 70;
    PartBench other(s);
    length = other.fields().FTotalSamples;
    EXPECT_FALSE(IndividChar(other.fields(), a, c, match, 0, length));
    EXPECT_EQ(other.part().ClassVM, ModulationCode::Undecided);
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
    PartBench bench(teletype50Bd());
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

TEST(MultiChanEx, TheFirstBlockAndALineAtTheFirstBinCount) {
    PartBench bench(teletype50Bd());
    AnalysisFields& f = bench.fields();
    const int32_t rows = static_cast<int32_t>(f.FSpecRows.size());
    TTransmissionClass changing;
    changing.Spacing = 1;
    // Steady lines but for a loud first block.
    for (auto& row : f.FSpecRows) {
        row.fill(1);
    }
    f.FSpecRows[0].fill(20);
    EXPECT_TRUE(MultiChanEx(f, changing, ClassMatch{}, 0, rows));
    EXPECT_FALSE(MultiChanEx(f, changing, ClassMatch{}, 1, rows));
    // Lines from bin 0 up (the middle line at bin 23): only bin 0 changes, in one block.
    for (auto& row : f.FSpecRows) {
        row.fill(1);
    }
    f.FSpecRows[3][0] = 100;
    const float down = 30.0f * kRate / 256;
    EXPECT_TRUE(MultiChanEx(f, changing, ClassMatch{1, down}, 0, rows));
    EXPECT_FALSE(MultiChanEx(f, changing, ClassMatch{1, down - kRate / 256}, 0, rows));
}

// Four-position symbols (±1 ± j), one per sample, from a fixed sequence.
std::vector<std::complex<float>> symbols(int32_t n) {
    std::vector<std::complex<float>> x;
    uint32_t state = 0x2545u;
    for (int32_t k = 0; k < n; ++k) {
        state = state * 1103515245u + 12345u;
        const uint32_t bits = state >> 16 & 3u;
        x.emplace_back((bits & 1u) != 0 ? 300.0f : -300.0f, (bits & 2u) != 0 ? 300.0f : -300.0f);
    }
    return x;
}

TEST(LaggedProducts, EqualSymbolsFourApartFallOnTheAxisAndNoneInTheCentre) {
    const int32_t total = 3000;
    const int32_t start = 100;
    const auto x = symbols(start + total);
    std::vector<float> i;
    std::vector<float> q;
    for (const auto& s : x) {
        i.push_back(s.real());
        q.push_back(s.imag());
    }
    JobFixture job(i, q);
    AnalysisFields& f = job.fields();
    f.FFiltI = i;
    f.FFiltQ = q;
    int32_t equal = 0;
    for (int32_t n = 0; n + 4 < total; ++n) {
        equal += x[static_cast<size_t>(start + n)] == x[static_cast<size_t>(start + n + 4)] ? 1 : 0;
    }
    int32_t length = total;
    const LaggedProductFigures figures = LaggedProducts(f, start, length);
    EXPECT_EQ(length, total - 4);
    EXPECT_EQ(f.FLag, 4);
    EXPECT_EQ(f.FParts[0].AnalysedLength, total);
    EXPECT_EQ(f.FResult.AcfLength, (total - 4) / 3);
    EXPECT_EQ(figures.centre, 0);
    EXPECT_EQ(figures.axis, std::lround(100.0 * equal / (total - 4)));
    EXPECT_GT(figures.axis, 15);
}

TEST(PartExecVP, AClassLeftOutOfTheNextPartKeepsNoFigure) {
    const BandSignal s = teletype50Bd();
    const ReferenceAlphabet a = alphabetOf(s, 3);
    PartBench bench(s);
    int32_t length = bench.fields().FTotalSamples;
    ASSERT_TRUE(PartExecVP(bench.fields(), a, 0, length));
    ASSERT_GT(bench.fields().FMatches[0].MatchCosB, 0.9f);
    bench.job->task().ClassMask = ~1;
    length = bench.fields().FTotalSamples;
    ASSERT_TRUE(PartExecVP(bench.fields(), a, 0, length));
    EXPECT_EQ(bench.fields().FMatches[0].MatchCosB, 0);
    EXPECT_EQ(bench.part().ClassVP, 1);
}

TEST(PartExecVP, AnUndecidedPartKeepsNothingOfItsTrials) {
    // Three keyed classes, tried and refused: the shift, speed and mode of the last trial
    // stay out of the part.
    const BandSignal s = teletype50Bd();
    const ReferenceAlphabet a = withKeyedClassesThatNeverFit(s, 3, 3);
    PartBench bench(s);
    int32_t length = bench.fields().FTotalSamples;
    EXPECT_FALSE(PartExecVP(bench.fields(), a, 0, length));
    const TPartResult& part = bench.part();
    EXPECT_EQ(part.ClassVP, kClassUndecided);
    EXPECT_EQ(part.ClassVM, ModulationCode::Undecided);
    EXPECT_EQ(part.Shift, 0);
    EXPECT_EQ(part.Positions, 0);
    EXPECT_EQ(part.Frequency, 7000000);
}

TEST(IndividChar, TheKeyingTestMeasuresTheTurnedAndFilteredSamples) {
    // The teletype heard 600 Hz up, where the model fits 600 Hz below it: the trial turns
    // it back by the match's offset.
    const BandSignal s = teletype50Bd(600);
    TTransmissionClass c;
    c.Number = 7;
    c.Modulation = ModulationCode::FrequencyKeying;
    c.Positions = 2;
    c.Speed = 50;
    c.Spacing = 170;
    c.Band = 2000;
    c.CorrTau = 2000.0f / (2 * 170);
    ReferenceAlphabet a;
    PartBench bench(s);
    int32_t length = bench.fields().FTotalSamples;
    EXPECT_TRUE(IndividChar(bench.fields(), a, c, ClassMatch{1, -600}, 0, length));
    EXPECT_NEAR(bench.part().Speed, 50, 4);
    EXPECT_EQ(bench.part().Frequency, 7000000 + 600);
}

TEST(IndividChar, TheSpectrumTestsTakeThePartFromItsStart) {
    // A tone 20 bins of 1024 above the middle from one second on, one 20 bins below it
    // before. The part's spectrum peaks at bin 220 of 400; that of every second sample,
    // at half the rate, at 240. Each class's reference peaks at one of them.
    const int32_t start = 11025;
    std::vector<float> i(kJobSamples, 0.0f);
    std::vector<float> q(i.size(), 0.0f);
    for (size_t k = 0; k < i.size(); ++k) {
        const double bins = k < start ? -20 : 20;
        const double phase = 2 * std::numbers::pi * bins * static_cast<double>(k) / 1024;
        i[k] = static_cast<float>(2000 * std::cos(phase));
        q[k] = static_cast<float>(2000 * std::sin(phase));
    }
    struct Case {
        int32_t modulation;
        size_t peak;
        bool accepted;
    };
    for (const Case c :
         {Case{0, 220, true}, Case{0, 240, false}, Case{5, 240, true}, Case{5, 220, false}}) {
        ReferenceAlphabet a;
        TTransmissionClass& k = a.Classes[3];
        k.Number = 3;
        k.Modulation = c.modulation;
        k.Band = 1000;
        k.Reference.Count = 399;
        k.Reference.Values[c.peak - 1] = 0.4f;
        k.Reference.Values[c.peak] = 1.0f;
        k.Reference.Values[c.peak + 1] = 0.6f;
        k.Reference.Energy = 0.16f + 1.0f + 0.36f;
        JobFixture job(i, q);
        // The filtered arrays hold what came before the part as well.
        job.fields().FFiltI = i;
        job.fields().FFiltQ = q;
        int32_t length = kJobSamples - start;
        EXPECT_EQ(IndividChar(job.fields(), a, k, ClassMatch{}, start, length), c.accepted)
            << c.modulation << " " << c.peak;
    }
}

} // namespace
} // namespace recognition
