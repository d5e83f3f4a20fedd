#include "recognition/keying_speed.h"

#include "recognition/tests/analysis_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace recognition {
namespace {

using testing::bandSignal;
using testing::JobFixture;
using testing::kRate;
using testing::station;

constexpr DurationKind kRuns = DurationKind::Runs;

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

Durations shortRunsAtTheEnd() {
    Durations d(20, 441);
    d.push_back(60);
    d.push_back(55);
    return d;
}

Durations alternating(int32_t a, int32_t b, size_t count) {
    Durations d;
    for (size_t i = 0; i < count; ++i) {
        d.push_back(i % 2 == 0 ? a : b);
    }
    return d;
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
    const Case cases[] = {
        {"one duration", {441}, 0},
        {"mean of 9 samples", {9, 9, 9, 9, 9}, 0},
        {"mean of 3999 samples", {3999, 3999, 3999, 3999}, 0},
        {"every duration in the fastest window only", Durations(20, 15), 0},
        {"a steady 100 Bd keying", Durations(20, 441), 100},
        {"100 Bd with elements of one and two symbols",
         {441, 882, 441, 441, 882, 441, 882, 882, 441, 441, 441, 882},
         100},
        {"a steady 50 Bd keying", Durations(12, 882), 50},
        // Runs far shorter than a symbol are noise: they add no time to the period.
        {"100 Bd with two runs of noise at the end", shortRunsAtTheEnd(), 100},
        // Runs that keep no grid of half symbols leave the period the single runs gave.
        {"runs of 0.82 and 1.18 symbols", alternating(362, 520, 20), 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpeedFromDurations(c.durations, table, kR, kRuns).speed, c.speed) << c.what;
    }
    // Elements that fit the windows of two neighbouring speeds alike.
    const SpeedEstimate both = SpeedFromDurations(Durations(40, 40), table, kR, kRuns);
    EXPECT_TRUE(both.mostInBothWindows);
    EXPECT_NEAR(both.speed, 1102, 5);
    EXPECT_FALSE(SpeedFromDurations(cases[5].durations, table, kR, kRuns).mostInBothWindows);
    // The fastest window gives no speed, though its elements fit its neighbour's too.
    EXPECT_TRUE(SpeedFromDurations(cases[3].durations, table, kR, kRuns).mostInBothWindows);
    // Elements of 30 samples fit 1600 Bd and the slower 1200 Bd, not 2000 Bd; one of 28
    // fits 1600 Bd alone and makes it the speed.
    Durations slowerNeighbour(13, 30);
    slowerNeighbour.push_back(28);
    EXPECT_TRUE(SpeedFromDurations(slowerNeighbour, table, kR, kRuns).mostInBothWindows);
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
    int32_t symbolAt100Bd; // samples at the interpolated rate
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
    return {part.Speed, part.Shift, f.SymbolLengths[7]};
}

TEST(PartTLGSpeed, FrequencyKeyedTeletypeGivesItsSpeedAndShift) {
    struct Case {
        double baud;
        double shiftHz;
    };
    for (const Case c : {Case{45.45, 170}, Case{50, 170}, Case{75, 850}, Case{100, 850}}) {
        band::Station s = station(band::StationKind::Fsk);
        s.speed = c.baud;
        s.shiftHz = c.shiftHz;
        s.text = "RYRY THE QUICK BROWN FOX 0123456789";
        const MeasuredPart m =
            measure(s, 3, 2, static_cast<int32_t>(kRate / (2 * c.shiftHz)), 2000);
        EXPECT_NEAR(m.speed, c.baud, 0.02 * c.baud) << c.baud;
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
        EXPECT_EQ(m.symbolAt100Bd, bandwidth >= 3000 ? 882 : 441) << bandwidth;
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

TEST(SymbolLengths, TheNominalSpeeds) {
    EXPECT_EQ(kNominalBaud, (std::array<int32_t, kSymbolLengthCount>{
                                25,  32,  40,  50,  61,  75,   87,   100,  120,  150,  200, 250,
                                300, 400, 500, 600, 800, 1000, 1200, 1600, 2000, 2400, 2900}));
}

TEST(RunExtraction, AChangeThatFlipsBackIsNoSync) {
    // Samples 0 to 2 change state twice; the first settled change is at 2.
    const std::vector<int32_t> v{0, 9, 0, 9, 9, 9, 9, 9, 0, 0, 0, 0, 0, 9, 9, 9, 9, 0, 0, 0};
    Durations out;
    LevelRuns(v.data(), static_cast<int32_t>(v.size()), 4, out);
    EXPECT_EQ(out, (Durations{5, 5, 4}));
}

TEST(RunExtraction, WindowRunsPairAnOutsideRunWithTheInsideRunAfterIt) {
    // Around the peak (3, 8): rows 0 to 8, columns 4 to 12. During a check the middle
    // (rows 9 to 12, columns 6 to 9) counts as inside.
    const std::pair<int32_t, int32_t> in{-10, 0}; // cell (3, 8)
    const std::pair<int32_t, int32_t> out{12, 0}; // cell (14, 8)
    const std::pair<int32_t, int32_t> rim{8, 0};  // cell (12, 8): the middle's last row
    const std::pair<int32_t, int32_t> mid{2, 0};  // cell (9, 8): its first
    std::vector<std::pair<int32_t, int32_t>> cells{in};
    const auto add = [&](std::pair<int32_t, int32_t> cell, int32_t n) {
        cells.insert(cells.end(), static_cast<size_t>(n), cell);
    };
    add(out, 5);
    add(in, 6);
    add(out, 4);
    add(in, 5);
    add(rim, 3); // held inside by the check
    add(in, 3);
    add(out, 5);
    add(in, 4);
    add(mid, 1);
    add(out, 2); // the middle outside a check: a change
    add(in, 6);
    std::vector<int32_t> re;
    std::vector<int32_t> im;
    for (const auto& [r, i] : cells) {
        re.push_back(r);
        im.push_back(i);
    }
    Durations runs;
    WindowRuns(re.data(), im.data(), static_cast<int32_t>(re.size()), 3, 8, runs);
    EXPECT_EQ(runs, (Durations{5 + 6, 4 + 11, 5 + 4}));
}

// The runs of start-stop teletype: per character a start element, five code elements and
// a stop element of one and a half, in samples at four times the rate.
Durations startStopRuns(double baud, const std::vector<int>& codes) {
    const double symbol = 4 * kRate / baud;
    std::vector<std::pair<bool, double>> elements; // (mark, symbols)
    for (const int code : codes) {
        elements.emplace_back(false, 1.0);
        for (int bit = 0; bit < 5; ++bit) {
            elements.emplace_back((code >> bit & 1) != 0, 1.0);
        }
        elements.emplace_back(true, 1.5);
    }
    Durations runs;
    double length = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        length += elements[i].second;
        if (i + 1 == elements.size() || elements[i + 1].first != elements[i].first) {
            runs.push_back(static_cast<int32_t>(std::lround(length * symbol)));
            length = 0;
        }
    }
    // The first run only starts at the first change.
    runs.erase(runs.begin());
    return runs;
}

TEST(SpeedFromDurations, StartStopTeletypeKeepsItsRateAcrossTheStopElements) {
    SymbolLengthTable table{};
    FillSymbolLengths(table, 4, kRate);
    // Letters of a plain text: every stop element puts the boundaries after it half a symbol
    // off the grid of those before it.
    const std::vector<int> text{0x1f, 0x0a, 0x15, 0x0a, 0x15, 0x04, 0x10, 0x14, 0x01,
                                0x04, 0x17, 0x07, 0x06, 0x0e, 0x0f, 0x04, 0x19, 0x0a};
    for (const double baud : {45.45, 46.1, 50.0, 49.3, 75.0, 76.2, 100.0, 98.5}) {
        const SpeedEstimate e =
            SpeedFromDurations(startStopRuns(baud, text), table, 4 * kRate, kRuns);
        EXPECT_NEAR(e.speed, baud, 0.6) << baud;
    }
}

TEST(SpeedFromDurations, FourBoundariesOnTheCombAreEnough) {
    SymbolLengthTable table{};
    FillSymbolLengths(table, 4, kRate);
    // The end of the first element is no boundary: five elements give four.
    EXPECT_NEAR(SpeedFromDurations(Durations(5, 441), table, 4 * kRate, kRuns).speed, 100, 3);
    EXPECT_EQ(SpeedFromDurations(Durations(4, 441), table, 4 * kRate, kRuns).speed, 0);
}

TEST(SpeedFromDurations, WithSymbolsOfFourSamplesTheStartIsOnTheCombToo) {
    // At 1000 samples a second, four times interpolated, 1000 Bd lasts 4 samples: the
    // comb's tolerance then reaches back to the start of the first element, the fourth
    // boundary it needs; the runs, one of them ten symbols long, keep 1000 Bd.
    SymbolLengthTable table{};
    FillSymbolLengths(table, 4, 1000);
    EXPECT_EQ(SpeedFromDurations({4, 4, 4, 40}, table, 4 * 1000, kRuns).speed, 1000);
}

TEST(SpeedFromDurations, DifferencesShowTheSymbolOfTwoSymbolElements) {
    SymbolLengthTable table{};
    FillSymbolLengths(table, 4, kRate);
    // Two single symbols among elements of two: their differences are single symbols too.
    Durations x(16, 882);
    x[0] = x[8] = 441;
    EXPECT_EQ(SpeedFromDurations(x, table, 4 * kRate, kRuns).speed, 100);
    // A difference of exactly nine tenths of the shorter element (931 − 490 = 441) is no
    // symbol of it: the elements of 931 samples stand alone, at 47 Bd.
    std::fill(x.begin(), x.end(), 931);
    x[0] = x[8] = 490;
    EXPECT_EQ(SpeedFromDurations(x, table, 4 * kRate, kRuns).speed, 47);
}

TEST(MeasureSpacing, TheSpacingComesFromTheStepsNearTheirMean) {
    // Tones turning either way at 44 100 samples a second, in segments of 40 samples.
    // Steady steps of 0.9 degrees are 110.25 Hz, rounded to 110, a pass. Steps of 0.66
    // and 1.14 degrees by turns average 0.9; only those between 0.75 and 1.45 of the
    // mean count, the 1.14 degrees, 139.65 Hz, rounded to 140.
    const double x = 4 * kRate;
    const int32_t n = 4000;
    for (const auto& [small, large, shift] : {std::tuple{0.9, 0.9, 220}, {0.66, 1.14, 280}}) {
        std::vector<float> a(n);
        std::vector<float> b(n);
        double degrees = 0;
        for (int32_t m = 0; m < n; ++m) {
            a[static_cast<size_t>(m)] =
                static_cast<float>(std::cos(degrees * std::numbers::pi / 180));
            b[static_cast<size_t>(m)] =
                static_cast<float>(std::sin(degrees * std::numbers::pi / 180));
            const double step = m % 2 == 0 ? small : large;
            degrees += (m / 40) % 2 == 0 ? step : -step;
        }
        std::vector<int32_t> steps;
        int32_t measured = -1;
        MeasureSpacing(a.data(), b.data(), n, x, steps, measured);
        EXPECT_EQ(measured, shift) << small << " " << large;
    }
}

} // namespace
} // namespace recognition
