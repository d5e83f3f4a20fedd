#include "recognition/keying_speed.h"

#include "recognition/tests/analysis_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace recognition {
namespace {

using testing::bandSignal;
using testing::JobFixture;
using testing::kRate;
using testing::station;

TEST(SymbolLengths, NominalSpeedsAtFourAndEightTimesTheRate) {
    SymbolLengthTable table{};
    FillSymbolLengths(table, 4, kRate);
    EXPECT_EQ(table,
              (SymbolLengthTable{1764, 1378, 1102, 882, 723, 588, 507, 441, 368, 294, 220, 176,
                                 147,  110,  88,   74,  55,  44,  37,  28,  22,  18,  15}));
    FillSymbolLengths(table, 8, kRate);
    EXPECT_EQ(table[0], 3528);
    EXPECT_EQ(table[7], 882);
    EXPECT_EQ(table[22], 30);
}

TEST(Interpolation, CountsShrinkByTheFilterAndAConstantKeepsItsLevel) {
    const int32_t n = 500;
    std::vector<float> in(n, 1.0f);
    for (const auto& [factor, expected] :
         {std::pair{2, 2 * n - 15}, std::pair{4, 4 * n - 45}, std::pair{8, 8 * n - 105}}) {
        std::vector<float> out(static_cast<size_t>(factor * n));
        ASSERT_EQ(Interpolate(in.data(), n, out.data(), factor), expected) << factor;
        // The two phases of the filter sum to 0.9989 and 1.0010.
        for (int32_t m = 100; m < expected - 100; ++m) {
            ASSERT_NEAR(out[static_cast<size_t>(m)], 1.0f, 0.003f) << factor << " at " << m;
        }
    }
}

TEST(RunExtraction, GlitchesStayInTheRunAndThreeSamplesMakeAChange) {
    // Sync at the first settled change (after index 1); runs of 6 high (one glitch of two
    // low samples inside), 5 low, then 7 high, with the last run left open.
    const std::vector<int32_t> v{0, 0, 9, 9, 9, 0, 0, 9, 0, 0, 0, 0, 0,
                                 9, 9, 9, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0};
    Durations out;
    LevelRuns(v.data(), static_cast<int32_t>(v.size()), 4, out);
    EXPECT_EQ(out, (Durations{6, 5, 7}));
    // A value at the threshold keeps the state in force.
    const std::vector<int32_t> level{0, 0, 9, 9, 9, 4, 9, 0, 0, 0, 4, 4, 9, 9, 9, 9, 0, 0};
    LevelRuns(level.data(), static_cast<int32_t>(level.size()), 4, out);
    EXPECT_EQ(out, (Durations{5, 5}));
    // Phase runs pair a negative run with the positive run after it.
    const std::vector<int32_t> re{3, -3, -3, -3, -3, 3, 3, 3, 3, 3, -3, -3, -3, -3, 3, 3, 3, 3, 3};
    PhaseRuns(re.data(), static_cast<int32_t>(re.size()), out);
    EXPECT_EQ(out, (Durations{9}));
}

TEST(SpeedFromDurations, TheSpeedWindowsAndTheirRefusals) {
    SymbolLengthTable table{};
    FillSymbolLengths(table, 4, kRate);
    const double kR = 4 * kRate;
    struct Case {
        const char* what;
        Durations durations;
        int32_t speed;
    };
    // The comb takes the shortest of the periods that fit best, so a speed comes out a
    // little fast.
    const Case cases[] = {
        {"one duration", {441}, 0},
        {"mean of 9 samples", {9, 9, 9, 9, 9}, 0},
        {"mean of 3999 samples", {3999, 3999, 3999, 3999}, 0},
        {"every duration in the fastest window only", Durations(20, 15), 0},
        {"a steady 100 Bd keying", Durations(20, 441), 101},
        {"100 Bd with elements of one and two symbols",
         {441, 882, 441, 441, 882, 441, 882, 882, 441, 441, 441, 882},
         101},
        {"a steady 50 Bd keying", Durations(12, 882), 51},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpeedFromDurations(c.durations, table, kR).speed, c.speed) << c.what;
    }
    // Elements that fit the windows of two neighbouring speeds alike.
    const SpeedEstimate both = SpeedFromDurations(Durations(40, 40), table, kR);
    EXPECT_TRUE(both.mostInBothWindows);
    EXPECT_NEAR(both.speed, 1102, 5);
    EXPECT_FALSE(SpeedFromDurations(cases[5].durations, table, kR).mostInBothWindows);
}

TEST(MeasureSpacing, TwoTonesGiveTheirDistanceAndQuietPhaseLeavesTheShift) {
    const double x = 4 * kRate;
    const int32_t n = 8000;
    std::vector<float> a(n);
    std::vector<float> b(n);
    double phase = 0;
    for (int32_t m = 0; m < n; ++m) {
        // 400 samples at −85 Hz, 400 at +85 Hz, alternately.
        phase += 2 * std::numbers::pi * ((m / 400) % 2 == 0 ? -85.0 : 85.0) / x;
        a[static_cast<size_t>(m)] = static_cast<float>(std::cos(phase));
        b[static_cast<size_t>(m)] = static_cast<float>(std::sin(phase));
    }
    std::vector<int32_t> steps;
    int32_t shift = -1;
    MeasureSpacing(a.data(), b.data(), n, x, steps, shift);
    EXPECT_NEAR(shift, 170, 3);

    // 0.1 Hz turns 0.8 hundredths of a degree per sample: no segment starts.
    for (int32_t m = 0; m < n; ++m) {
        const double slow = 2 * std::numbers::pi * 0.1 * m / x;
        a[static_cast<size_t>(m)] = static_cast<float>(std::cos(slow));
        b[static_cast<size_t>(m)] = static_cast<float>(std::sin(slow));
    }
    shift = 1234;
    MeasureSpacing(a.data(), b.data(), n, x, steps, shift);
    EXPECT_EQ(shift, 1234);
}

// A part of a band signal measured as the class path measures it.
struct MeasuredPart {
    int32_t speed;
    int32_t shift;
};

MeasuredPart measure(const band::Station& s, int32_t classVM, int32_t positions, int32_t lag,
                     float bandwidth) {
    const auto signal = bandSignal(s, 0, 22039);
    JobFixture job(signal.i, signal.q);
    AnalysisFields& f = job.fields();
    TPartResult& part = f.FParts[0];
    part.ClassVM = classVM;
    part.Positions = positions;
    part.Bandwidth = bandwidth;
    f.FLag = lag;
    PartTLGSpeed(f, 0, 0, f.FTotalSamples);
    return {part.Speed, part.Shift};
}

TEST(PartTLGSpeed, FrequencyKeyedTeletypeGivesItsSpeedAndShift) {
    struct Case {
        double baud;
        double shiftHz;
    };
    for (const Case c : {Case{50, 170}, Case{100, 850}}) {
        band::Station s = station(band::StationKind::Fsk);
        s.speed = c.baud;
        s.shiftHz = c.shiftHz;
        s.text = "RYRY THE QUICK BROWN FOX 0123456789";
        const MeasuredPart m =
            measure(s, 3, 2, static_cast<int32_t>(kRate / (2 * c.shiftHz)), 2000);
        EXPECT_NEAR(m.speed, c.baud, 0.07 * c.baud) << c.baud;
        EXPECT_NEAR(m.shift, c.shiftHz, 0.05 * c.shiftHz) << c.baud;
    }
}

TEST(PartTLGSpeed, TheBandwidthChoosesTheInterpolation) {
    // The same durations measured at 8 times the rate give the same speed only when the
    // speed is computed with that factor; 3000 Hz takes 8, 2999 Hz takes 4.
    band::Station s = station(band::StationKind::Fsk);
    s.speed = 50;
    s.shiftHz = 170;
    s.text = "RYRY";
    for (const float bandwidth : {2999.0f, 3000.0f}) {
        const MeasuredPart m = measure(s, 3, 2, 32, bandwidth);
        EXPECT_NEAR(m.speed, 50, 3) << bandwidth;
        EXPECT_NEAR(m.shift, 170, 9) << bandwidth;
    }
}

TEST(PartTLGSpeed, TwoPhaseKeyingGivesItsSpeed) {
    band::Station s = station(band::StationKind::Psk);
    s.speed = 250;
    s.pskOrder = 2;
    const MeasuredPart m = measure(s, 2, 2, 44, 375);
    EXPECT_NEAR(m.speed, 250, 8);
}

TEST(PartTLGSpeed, AnUnkeyedCarrierHasNoSpeed) {
    const MeasuredPart m = measure(station(band::StationKind::Carrier), 1, 2, 10, 170);
    EXPECT_EQ(m.speed, 0);
}

} // namespace
} // namespace recognition
