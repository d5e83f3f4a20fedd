#include "recognition/whole_job_stage.h"

#include "platform/core/rounding.h"
#include "recognition/signal_conditioning.h"
#include "recognition/spectra.h"
#include "recognition/tests/analysis_fixture.h"
#include "recognition/tests/trained_classes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

namespace recognition {
namespace {

using testing::bandSignal;
using testing::BandSignal;
using testing::builtInClasses;
using testing::JobFixture;
using testing::kJobSamples;
using testing::kRate;
using testing::sidebandClasses;
using testing::station;

// A job of a band signal after the fading detection, as the whole-job tests get it.
struct WholeJob {
    explicit WholeJob(const BandSignal& s) : job(s.i, s.q) {
        job.task().MinLevel = 10;
        job.task().ClassMask = -1;
        DetectFading(job.fields());
    }
    AnalysisFields& f() { return job.fields(); }
    TRecognResult& result() { return job.result(); }
    JobFixture job;
};

TEST(Right_SNR, TheLevelEnergyAndSpectrumRules) {
    struct Case {
        const char* what;
        int32_t level;
        float energy;
        int32_t zeroBins; // FNormSpec bins at 0; the others 0.2, and bin 50 is 1
        float floor;      // the smallest FAvgSpec bin; the largest is 60
        bool usable;
        int32_t score; // −1: left as it was
    };
    const Case cases[] = {
        {"no level at all", 0, 5, 20, 1, false, 99},
        {"below the least level", 9, 5, 20, 1, false, -1},
        {"a level of 1 is a level", 1, 5, 20, 1, false, -1},
        {"energy of exactly 32 passes", 20, 32.0f, 20, 1, true, 100 * (1 - 60 / 20)},
        {"energy above 32", 20, 32.01f, 20, 1, false, -1},
        {"16 empty bins pass whatever the rest", 20, 5, 16, 1, true, -200},
        {"15 empty bins and a flat rest fail", 20, 5, 15, 1, false, -200},
        {"a floor too close to the peak", 20, 5, 20, 10.5f, false, 71},
        {"a floor of 0", 20, 5, 20, 0, true, INT_MIN},
    };
    for (const Case& c : cases) {
        JobFixture job(std::vector<float>(256), std::vector<float>(256));
        AnalysisFields& f = job.fields();
        job.task().MinLevel = 10;
        job.result().Level = c.level;
        job.result().Score = -1;
        f.FEnergy = c.energy;
        f.FNormSpec.fill(0.2f);
        std::fill(f.FNormSpec.begin(), f.FNormSpec.begin() + c.zeroBins, 0.0f);
        f.FNormSpec[50] = 1;
        f.FAvgSpec.fill(30);
        f.FAvgSpec[0] = c.floor;
        f.FAvgSpec[50] = 60;
        EXPECT_EQ(Right_SNR(f), c.usable) << c.what;
        EXPECT_EQ(job.result().Score, c.score) << c.what;
        EXPECT_EQ(job.result().LevelF, static_cast<float>(c.level)) << c.what;
    }
}

TEST(FormantAnalysis, BandStartsAndTheFormantTableBorders) {
    struct Bands {
        int32_t mode;
        int32_t c;
        int32_t s0;
    };
    for (const Bands b : {Bands{0, 10, 0}, Bands{0, 70, 29}, Bands{0, 50, 15}, Bands{1, 72, 43},
                          Bands{1, 70, 42}, Bands{1, 20, 0}, Bands{1, 35, 7}}) {
        EXPECT_EQ(formantBands(b.mode, b.c)[0], b.s0) << b.mode << " " << b.c;
    }
    EXPECT_EQ(formantBands(0, 50), (std::array<int32_t, 4>{15, 29, 57, 71}));
    EXPECT_EQ(formantBands(1, 50), (std::array<int32_t, 4>{22, 36, 50, 64}));
    struct Row {
        double x;
        double v;
        int32_t row;
    };
    for (const Row r :
         {Row{0, 1000, 0}, Row{-115, 1000, -1}, Row{115, 1000, 1}, Row{114.5, 1000, 0},
          Row{0, 500, -1}, Row{0, 1500, -1}, Row{2300, 15999, 10}, Row{2300, 16000, -1}}) {
        EXPECT_EQ(formantRowOf(r.x, r.v), r.row) << r.x << " " << r.v;
    }
    JobFixture empty(std::vector<float>(200), std::vector<float>(200));
    EXPECT_FALSE(FormantAnalysis(empty.fields(), 1, 50)); // no whole block
}

// Band sums that swing by ±e of their mean (a different one in each band), in step (+1),
// against it (−1) or not at all (0): each V is 640·e², each C the correlation of two
// neighbours (±1, or 0 beside a steady band), so x and V, and with them the formant row,
// are known.
TEST(FormantAnalysis, TheFiguresOfBandsSwingingTogetherOrApart) {
    struct Case {
        int32_t mode;
        std::array<int32_t, 4> swing;
        float e;
        int32_t row; // in mode 1; mode 0 gives none: 0 there when it holds; −1: it fails
    };
    for (const Case t : {
             Case{1, {1, 1, -1, -1}, 0.5f, 2},   // x 450, V 640
             Case{1, {1, 1, -1, -1}, 0.97f, -1}, // V 2409: above row 2's 2250
             Case{1, {1, 1, 1, 1}, 0.5f, -1},    // x 2450: past the last row
             Case{1, {1, 1, 1, 0}, 0.8f, 6},     // x 1450, V 1229
             Case{1, {1, -1, 1, -1}, 0.5f, -1},  // x −3550
             Case{0, {1, 1, -1, -1}, 0.5f, 0},   // V 640, C 1
             Case{0, {1, 1, -1, -1}, 0.45f, -1}, // V 518
             Case{0, {1, -1, -1, 1}, 0.5f, -1},  // C −1
         }) {
        constexpr int32_t kBlocks = 64;
        JobFixture job(std::vector<float>(256 * kBlocks), std::vector<float>(256 * kBlocks));
        AnalysisFields& f = job.fields();
        const std::array<int32_t, 4> starts = formantBands(t.mode, 50);
        f.FAvgSpec.fill(0);
        for (int32_t r = 0; r < kBlocks; ++r) {
            f.FSpecRows[static_cast<size_t>(r)].fill(0);
        }
        for (size_t k = 0; k < 4; ++k) {
            const auto level = static_cast<float>(k + 1);
            for (int32_t b = starts[k]; b < starts[k] + 14; ++b) {
                f.FAvgSpec[static_cast<size_t>(b)] = level;
                for (int32_t r = 0; r < kBlocks; ++r) {
                    const float sign = r % 2 == 0 ? 1.0f : -1.0f;
                    f.FSpecRows[static_cast<size_t>(r)][static_cast<size_t>(b)] =
                        level * (1 + sign * static_cast<float>(t.swing[k]) * t.e);
                }
            }
        }
        SCOPED_TRACE("mode " + std::to_string(t.mode) + " e " + std::to_string(t.e));
        int32_t row = -1;
        EXPECT_EQ(FormantAnalysis(f, t.mode, 50, &row), t.row >= 0);
        if (t.mode == 1 && t.row >= 0) {
            EXPECT_EQ(row, t.row);
        }
    }
}

TEST(NarrowCarrierTest, ACarrierAndMorseAreNarrowTeletypeIsNot) {
    const auto narrow = [](const band::Station& s) {
        WholeJob job(bandSignal(s, 0, kJobSamples, -20));
        AnalysisFields& f = job.f();
        f.FFreqShift = 0;
        Equalizer(f, 1);
        const std::vector<float> before(f.FFiltI.begin(), f.FFiltI.end());
        const bool answer = NarrowCarrierTest(f);
        // The test leaves the equalised samples as they were.
        EXPECT_EQ(std::vector<float>(f.FFiltI.begin(), f.FFiltI.end()), before);
        return answer;
    };
    EXPECT_TRUE(narrow(station(band::StationKind::Carrier)));
    band::Station morse = station(band::StationKind::Morse);
    morse.speed = 20;
    morse.text = "PARIS";
    EXPECT_TRUE(narrow(morse));
    band::Station fsk = station(band::StationKind::Fsk);
    fsk.speed = 50;
    fsk.shiftHz = 850;
    fsk.text = "RYRY";
    EXPECT_FALSE(narrow(fsk));
}

// This limit decides fast Morse: its keying widens the decimated line to 6 bins from about
// 25 wpm. Two tones a few bins apart, each with its window's two side bins, give a line
// whose outer edges lie exactly `apart` + 2 bins apart; the gap between them does not count.
TEST(NarrowCarrierTest, ALineOfFiveBinsIsNarrowOneOfSixIsNot) {
    const double decimatedBinHz = kRate / 8 / 256;
    const auto twoTones = [&](int32_t apart) {
        std::vector<float> i(kJobSamples);
        std::vector<float> q(kJobSamples);
        const double step = 2 * std::numbers::pi * apart * decimatedBinHz / kRate;
        for (int32_t k = 0; k < kJobSamples; ++k) {
            i[static_cast<size_t>(k)] = static_cast<float>(1000 + 1000 * std::cos(step * k));
            q[static_cast<size_t>(k)] = static_cast<float>(1000 * std::sin(step * k));
        }
        WholeJob job(BandSignal{i, q});
        AnalysisFields& f = job.f();
        f.FFreqShift = 0;
        Equalizer(f, 1);
        return NarrowCarrierTest(f);
    };
    EXPECT_TRUE(twoTones(3));
    EXPECT_FALSE(twoTones(4));
}

TEST(NON_MorseKey_AM, ACarrierAndMorseOnTheBand) {
    const ReferenceAlphabet a = builtInClasses();
    {
        WholeJob job(bandSignal(station(band::StationKind::Carrier), 431, kJobSamples, -20));
        ASSERT_TRUE(NON_MorseKey_AM(job.f(), a));
        EXPECT_EQ(job.result().ClassVP, a.ClassNON);
        EXPECT_EQ(job.result().ClassVM, ModulationCode::Carrier);
        EXPECT_EQ(job.result().Bandwidth, 170.0f);
        EXPECT_NEAR(job.result().Frequency, 7000431, 22);
        // The line's bin 60 is the middle of the three from c = 59: (59 - 49) bins of R / 256.
        EXPECT_EQ(job.result().Frequency,
                  7000000 + platform::roundToInt(10 * testing::kRate / 256));
    }
    band::Station morse = station(band::StationKind::Morse);
    morse.speed = 20;
    morse.text = "PARIS";
    WholeJob job(bandSignal(morse, 0, kJobSamples, -20));
    ASSERT_TRUE(NON_MorseKey_AM(job.f(), a));
    EXPECT_EQ(job.result().ClassVP, a.ClassCW);
    EXPECT_EQ(job.result().ClassVM, ModulationCode::AmplitudeKeying);
    EXPECT_EQ(job.result().Positions, 2);
    EXPECT_EQ(job.result().Bandwidth, 170.0f);
}

TEST(NON_MorseKey_AM, ARegularKeyingIsNotMorseAndKeepsTheJobsFrequency) {
    // A narrow line 430 Hz up whose rows show a keying with no pause longer than 6 rows.
    WholeJob job(bandSignal(station(band::StationKind::Carrier), 431, kJobSamples, -20));
    AnalysisFields& f = job.f();
    for (size_t r = 0; r < f.FSpecRows.size(); ++r) {
        f.FSpecRows[r].fill(0);
        for (const size_t b : {59, 60, 61}) {
            f.FSpecRows[r][b] = r % 6 < 3 ? 10.0f : 0.0f;
        }
    }
    EXPECT_FALSE(NON_MorseKey_AM(f, builtInClasses()));
    EXPECT_EQ(job.result().Frequency, 7000000);
}

TEST(NON_MorseKey_AM, AKeyingThatStopsLongBeforeTheJobEndsIsMorse) {
    // Keyed every three rows up to row 40, then steady: the only long pause is after the
    // last crossing, counted to the job's last row (not to the number of crossings).
    WholeJob job(bandSignal(station(band::StationKind::Carrier), 431, kJobSamples, -20));
    AnalysisFields& f = job.f();
    for (size_t r = 0; r < f.FSpecRows.size(); ++r) {
        f.FSpecRows[r].fill(0);
        for (const size_t b : {59, 60, 61}) {
            f.FSpecRows[r][b] = r > 40 || r % 6 < 3 ? 10.0f : 0.0f;
        }
    }
    ASSERT_TRUE(NON_MorseKey_AM(f, builtInClasses()));
    EXPECT_EQ(job.result().ClassVP, builtInClasses().ClassCW);
    EXPECT_EQ(job.result().Positions, 2);
}

TEST(NON_MorseKey_AM, ACarrierFigureOfExactly076IsNoCarrier) {
    JobFixture job(std::vector<float>(2048), std::vector<float>(2048));
    AnalysisFields& f = job.fields();
    f.FBandLo = 0;
    f.FBandHi = 99;
    f.FNormSpec.fill(0);
    // The line figure is the bin itself over the root of 2.12 times an energy made 1.
    float energy = 1.0f / 2.12f;
    while (2.12f * energy != 1.0f) {
        energy = std::nextafter(energy, 2.12f * energy < 1.0f ? 1.0f : 0.0f);
    }
    f.FEnergy = energy;
    f.FNormSpec[50] = 0.76f;
    EXPECT_FALSE(NON_MorseKey_AM(f, builtInClasses()));
    f.FNormSpec[50] = 0.7601f;
    EXPECT_TRUE(NON_MorseKey_AM(f, builtInClasses()));
    EXPECT_EQ(job.result().ClassVP, builtInClasses().ClassNON);
    // A band of two bins holds no line figure.
    f.FBandLo = 50;
    f.FBandHi = 51;
    EXPECT_FALSE(NON_MorseKey_AM(f, builtInClasses()));
}

TEST(Test_SSB_Tlph, NoSidebandBitOrNoReferenceIsNoSideband) {
    ReferenceAlphabet a = builtInClasses();
    WholeJob job(bandSignal(station(band::StationKind::UsbVoice), 0, kJobSamples, -20));
    EXPECT_FALSE(Test_SSB_Tlph(job.f(), a)); // no reference loaded: both figures 0
    job.job.task().ClassMask = static_cast<int32_t>(~a.SsbBit);
    EXPECT_FALSE(Test_SSB_Tlph(job.f(), a));
}

TEST(Test_SSB_Tlph, AFailedFormantTestRestoresTheJobsLengthAndFrequency) {
    // A carrier 430 Hz up matched by a one-bin model: the match holds, the speech test
    // cannot.
    ReferenceAlphabet a = builtInClasses();
    TTransmissionClass& usb = a.UsbReference;
    usb.StartBin = 50;
    usb.BinCount = 3;
    usb.Model[51] = 1;
    usb.ModelEnergy = 1;
    usb.EMax = 100;
    usb.CosMin = 0;
    usb.CosMax = 1.01f;
    usb.CosLevels = 1;
    usb.CosStep = 1.01f;
    usb.EMaxByCos[0] = usb.EMaxByCos[1] = 100;
    WholeJob job(bandSignal(station(band::StationKind::Carrier), 431, kJobSamples, -20));
    const int32_t total = job.f().FTotalSamples;
    job.result().Bandwidth = 123;
    EXPECT_FALSE(Test_SSB_Tlph(job.f(), a));
    EXPECT_EQ(job.f().FTotalSamples, total);
    EXPECT_EQ(job.result().Frequency, 7000000);
    EXPECT_EQ(job.result().Bandwidth, 123);
}

TEST(Test_SSB_Tlph, UpperAndLowerSidebandSpeechOfTheBand) {
    const ReferenceAlphabet a = sidebandClasses();
    for (const auto kind : {band::StationKind::UsbVoice, band::StationKind::LsbVoice}) {
        WholeJob job(bandSignal(station(kind), 0, kJobSamples, -20, 11));
        GetPartialNormSp(job.f(), 0, job.f().FTotalSamples / 256);
        SCOPED_TRACE(kind == band::StationKind::UsbVoice ? "upper" : "lower");
        const int32_t total = job.f().FTotalSamples;
        ASSERT_TRUE(Test_SSB_Tlph(job.f(), a));
        EXPECT_LT(job.f().FTotalSamples, total); // the speech band's filter takes its length
        // Only modes 0 and 1 are speech tests; whatever the centre, no other mode holds.
        bool speech = false;
        for (int32_t c = 0; c < kSpectrumBins; ++c) {
            speech = speech || FormantAnalysis(job.f(), 1, c);
            EXPECT_FALSE(FormantAnalysis(job.f(), 2, c)) << c;
        }
        EXPECT_TRUE(speech);
        EXPECT_EQ(job.result().ClassVM, ModulationCode::SingleSideband);
        EXPECT_EQ(job.result().Bandwidth, 2200.0f);
        EXPECT_GE(job.result().Score, 50);
    }
}

// A job whose level and energy pass the first rules of the signal-to-noise test, so
// that its spectra decide.
struct LevelledJob : JobFixture {
    LevelledJob() : JobFixture(std::vector<float>(256), std::vector<float>(256)) {
        task().MinLevel = 10;
        result().Level = 20;
        fields().FEnergy = 5;
    }
};

TEST(Right_SNR, TheShapeOfTheNormalisedSpectrum) {
    struct Case {
        int32_t zeroBins;
        int32_t lowBins; // at 0.3; the rest at 1.0
        bool usable;
    };
    const Case cases[] = {
        {0, 9, false},  // fewer than ten low bins
        {10, 0, true},  // ten low bins, all of them empty: no low sum to compare
        {0, 60, true},  // 40 over 18: a ratio of 2.2
        {0, 70, false}, // 30 over 21: 1.4
        {15, 80, false}, {16, 80, true},
    };
    for (const Case& c : cases) {
        LevelledJob job;
        AnalysisFields& f = job.fields();
        f.FNormSpec.fill(1.0f);
        std::fill_n(f.FNormSpec.begin(), c.zeroBins + c.lowBins, 0.3f);
        std::fill_n(f.FNormSpec.begin(), c.zeroBins, 0.0f);
        f.FAvgSpec.fill(30);
        f.FAvgSpec[0] = 1;
        f.FAvgSpec[50] = 60;
        EXPECT_EQ(Right_SNR(f), c.usable) << c.zeroBins << " empty, " << c.lowBins << " low";
    }
}

TEST(Right_SNR, TheSpreadOfTheAveragedSpectrum) {
    struct Case {
        const char* what;
        float floor;
        float peak;
        bool usable;
        int32_t score;
    };
    const Case cases[] = {
        {"a silent spectrum", 0, 0, false, 99},
        {"a floor of 0 under a peak below 6", 0, 5.5f, false, INT_MIN},
        {"a floor of 0 under a peak of 6", 0, 6, true, INT_MIN},
        {"a peak 6 times the floor", 1, 6, true, 70},
        {"a peak 20 times the floor", 0.5f, 10, true, 0},
    };
    for (const Case& c : cases) {
        LevelledJob job;
        AnalysisFields& f = job.fields();
        f.FNormSpec.fill(0); // passes the shape rule whatever the averaged spectrum holds
        f.FAvgSpec.fill(c.floor);
        f.FAvgSpec[50] = c.peak;
        EXPECT_EQ(Right_SNR(f), c.usable) << c.what;
        EXPECT_EQ(job.result().Score, c.score) << c.what;
    }
}

TEST(FormantAnalysis, EveryRowOfTheFormantTableHasOpenBorders) {
    // x low, x high, V low, V high of each row, in the table's order.
    const std::array<std::array<double, 4>, 11> table{{
        {-115, 115, 500, 1500},
        {114, 345, 500, 1500},
        {344, 575, 500, 2250},
        {574, 805, 500, 2600},
        {804, 1035, 565, 7000},
        {1034, 1265, 600, 12000},
        {1264, 1495, 650, 14000},
        {1494, 1725, 800, 15000},
        {1724, 1955, 950, 16000},
        {1954, 2185, 1150, 18000},
        {2184, 2415, 1300, 16000},
    }};
    for (size_t i = 0; i < table.size(); ++i) {
        const auto [xLow, xHigh, vLow, vHigh] = table[i];
        const double x = (xLow + xHigh) / 2;
        const double v = (vLow + vHigh) / 2;
        const auto row = static_cast<int32_t>(i);
        SCOPED_TRACE("row " + std::to_string(i));
        // Just inside each border (the neighbours' x ranges end one short of these).
        EXPECT_EQ(formantRowOf(xLow + 1, v), row);
        EXPECT_EQ(formantRowOf(xHigh - 1, v), row);
        EXPECT_EQ(formantRowOf(x, vLow + 0.5), row);
        EXPECT_EQ(formantRowOf(x, vHigh - 0.5), row);
        // On each border.
        EXPECT_NE(formantRowOf(xLow, v), row);
        EXPECT_NE(formantRowOf(xHigh, v), row);
        EXPECT_EQ(formantRowOf(x, vLow), -1);
        EXPECT_EQ(formantRowOf(x, vHigh), -1);
    }
}

} // namespace
} // namespace recognition
