/*
 * Tests the first analysis stages on JobFixture jobs. It covers the low-pass filter table and how
 * a band picks a filter, the two-pass FIR routine, decimation by 8, and the equalizer that removes
 * a frequency shift from whole jobs and from parts. It also covers DetectFading, which splits a
 * job into parts at long gaps in the smoothed power and measures level, fading depth and the band
 * window. Several tests set FPower, FFreqShift or FTotalSamples directly to reach a single case.
 */
#include "recognition/signal_conditioning.h"

#include "recognition/tests/analysis_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace recognition {
namespace {

using testing::bandSignal;
using testing::JobFixture;
using testing::kRate;
using testing::station;

// The frequency at which one pass of the filter falls to half amplitude.
double halfAmplitudeHz(const LowPassFilter& filter) {
    // Evaluates the taps' frequency response at kRate in 0.25 Hz steps and returns the first
    // frequency whose magnitude is 0.5 or less.
    for (double hz = 0;; hz += 0.25) {
        std::complex<double> h = 0;
        for (size_t i = 0; i < filter.taps.size(); ++i) {
            h += static_cast<double>(filter.taps[i]) *
                 std::polar(1.0, -2 * std::numbers::pi * hz * static_cast<double>(i) / kRate);
        }
        if (std::abs(h) <= 0.5) {
            return hz;
        }
    }
}

TEST(FilterTable, ChoosesTheFirstLimitAboveTheBandWithMargin) {
    // A band of 90 or below takes filter 0, 91 already takes filter 1, and every band from 3603 up
    // takes the last filter, 20.
    const std::pair<float, int32_t> cases[] = {{90, 0},    {91, 1},    {1000, 10},
                                               {3603, 20}, {3604, 20}, {3700, 20},
                                               {0, 0},     {1800, 14}, {2000, 16}};
    for (const auto& [band, index] : cases) {
        EXPECT_EQ(chooseFilter(band), index) << band;
    }
}

TEST(FilterTable, FiltersHaveTheirLengthsUnityGainAndLinearPhase) {
    // Each filter has an odd tap count. Equal taps at mirrored places give linear phase, and a sum
    // near 1 gives unity gain at zero frequency.
    const int32_t taps[kFilterCount] = {129, 129, 129, 127, 129, 121, 125, 129, 117, 127, 129,
                                        129, 127, 129, 129, 129, 119, 127, 129, 119, 119};
    for (int32_t i = 0; i < kFilterCount; ++i) {
        const LowPassFilter& filter = filterTable()[static_cast<size_t>(i)];
        ASSERT_EQ(static_cast<int32_t>(filter.taps.size()), taps[i]) << i;
        double sum = 0;
        for (size_t k = 0; k < filter.taps.size(); ++k) {
            sum += filter.taps[k];
            EXPECT_EQ(filter.taps[k], filter.taps[filter.taps.size() - 1 - k]) << i;
        }
        EXPECT_NEAR(sum, 1.0, 0.01) << i;
    }
}

TEST(FilterTable, HalfAmplitudePointsLieAtTheAnchors) {
    // Each pair is a filter index and its expected half-amplitude frequency, checked within 5 %.
    const std::pair<size_t, double> anchors[] = {{0, 116}, {8, 469}, {14, 1064}, {20, 2080}};
    for (const auto& [index, hz] : anchors) {
        EXPECT_NEAR(halfAmplitudeHz(filterTable()[index]), hz, 0.05 * hz) << index;
    }
}

TEST(FirRoutine, AnImpulseComesOutAsTheFilterTwiceAlignedWithTheStart) {
    const LowPassFilter& filter = filterTable()[3];
    const auto n = static_cast<int32_t>(filter.taps.size());
    // Filter 3 has 127 taps, so the impulse sits at 2 × 126 = 252 in a block of 508.
    const int32_t at = 2 * (n - 1);
    std::vector<float> x(static_cast<size_t>(4 * n), 0.0f);
    std::vector<float> y(x.size(), 0.0f);
    x[static_cast<size_t>(at)] = 1;
    y[static_cast<size_t>(at)] = -2;
    int32_t count = 4 * n;
    FirTwoPass(filter, x.data(), y.data(), count);
    // Two passes leave 2n outputs from the 4n samples given.
    ASSERT_EQ(count, 2 * n);
    for (int32_t k = 0; k < count; ++k) {
        double twice = 0; // (h * h)[at − k]
        for (int32_t i = 0; i < n; ++i) {
            const int32_t j = at - k - i;
            if (j >= 0 && j < n) {
                twice += double{filter.taps[static_cast<size_t>(i)]} *
                         filter.taps[static_cast<size_t>(j)];
            }
        }
        EXPECT_NEAR(x[static_cast<size_t>(k)], twice, 1e-6) << k;
        // The second channel, −2 at the same place, comes out as the same shape times −2, so both
        // channels are filtered alike.
        EXPECT_NEAR(y[static_cast<size_t>(k)], -2 * twice, 2e-6) << k;
    }
}

TEST(FirRoutine, TooFewSamplesAreLeftAsTheyAreAndCountNone) {
    const LowPassFilter& filter = filterTable()[0];
    const int32_t n = static_cast<int32_t>(filter.taps.size());
    // One sample short of the taps, a few more than the taps, and a negative count all give no
    // output; for n + 5, only the count is checked.
    for (const int32_t given : {n - 1, n + 5, -3}) {
        std::vector<float> x(static_cast<size_t>(2 * n), 1.0f);
        x[0] = 5;
        std::vector<float> y = x;
        int32_t count = given;
        FirTwoPass(filter, x.data(), y.data(), count);
        EXPECT_EQ(count, 0) << given;
        // With fewer samples than taps, the input is not written at all.
        if (given < n) {
            EXPECT_EQ(x[0], 5.0f) << given;
        }
    }
}

TEST(FilterDec8, KeepsAnEighthOfTheSamplesAtUnityGain) {
    // The arrays hold a constant 1000 and −500, so unity gain shows as the same values after
    // decimation.
    JobFixture job(std::vector<float>(22050, 1000.0f), std::vector<float>(22050, -500.0f));
    AnalysisFields& f = job.fields();
    // FilterDec8 is handed the raw samples as its filtered input.
    std::copy(f.FRawI.begin(), f.FRawI.end(), f.FFiltI.begin());
    std::copy(f.FRawQ.begin(), f.FRawQ.end(), f.FFiltQ.begin());
    // 2i < 22050 − 129 gives 10961, 2i < 10961 − 1 − 129 gives 5416, then 2649 outputs.
    EXPECT_EQ(FilterDec8(f), 2648);
    EXPECT_NEAR(f.FFiltI[1000], 1000.0f, 10.0f);
    EXPECT_NEAR(f.FFiltQ[2648], -500.0f, 5.0f);
}

TEST(Equalizer, RemovesTheShiftAndTheFrequencyTakesItRoundedHalfToEven) {
    // Each pair is a shift and what the frequency gains. 12.5 goes to 12 and 13.5 to 14, the even
    // neighbour, and −12.6 goes to −13.
    const std::pair<float, int32_t> cases[] = {
        {12.6f, 13}, {12.5f, 12}, {13.5f, 14}, {-12.6f, -13}};
    for (const auto& [shift, added] : cases) {
        std::vector<float> i(4096);
        std::vector<float> q(4096);
        for (size_t k = 0; k < i.size(); ++k) {
            // A tone at `shift` with start phase 0.3; once the shift is removed, the phase should
            // stay at 0.3 at every checked sample.
            const double phase = 2 * std::numbers::pi * shift * static_cast<double>(k) / kRate;
            i[k] = static_cast<float>(1000 * std::cos(phase + 0.3));
            q[k] = static_cast<float>(1000 * std::sin(phase + 0.3));
        }
        JobFixture job(i, q);
        AnalysisFields& f = job.fields();
        f.FResult.Frequency = 7000000;
        f.FFreqShift = shift;
        Equalizer(f, 1);
        EXPECT_EQ(f.FResult.Frequency, 7000000 + added) << shift;
        for (size_t k = 0; k < i.size(); k += 511) {
            EXPECT_NEAR(std::atan2(f.FFiltQ[k], f.FFiltI[k]), 0.3, 2e-3) << shift << " at " << k;
        }
        EXPECT_EQ(f.FRawI[100], i[100]); // mode 1 leaves the raw samples
    }
}

TEST(Equalizer, WithoutShiftMode1CopiesAndModes0And2ChangeNothing) {
    JobFixture job(std::vector<float>(512, 3.0f), std::vector<float>(512, 4.0f));
    AnalysisFields& f = job.fields();
    // With no shift set, modes 0 and 2, which turn samples in place, leave them as they are, and
    // mode 1 still copies raw into filtered.
    Equalizer(f, 0);
    Equalizer(f, 2);
    EXPECT_EQ(f.FRawI[7], 3.0f);
    EXPECT_EQ(f.FFiltI[7], 0.0f);
    Equalizer(f, 1);
    EXPECT_EQ(f.FFiltQ[511], 4.0f);
}

TEST(Equalizer, AFrequencyAtTheTopOfItsRangeSaturates) {
    JobFixture job(std::vector<float>(512, 1.0f), std::vector<float>(512, 0.0f));
    AnalysisFields& f = job.fields();
    f.FFreqShift = 40;
    // max − 5 + 40 would pass the int32 range, so the sum stops at the maximum; the part frequency
    // below stops at the minimum the same way.
    f.FResult.Frequency = std::numeric_limits<int32_t>::max() - 5;
    Equalizer(f, 2);
    EXPECT_EQ(f.FResult.Frequency, std::numeric_limits<int32_t>::max());
    f.FParts[0].Frequency = std::numeric_limits<int32_t>::min() + 5;
    f.FFreqShift = -40;
    PartEqualizer(f, 2, 0, 512);
    EXPECT_EQ(f.FParts[0].Frequency, std::numeric_limits<int32_t>::min());
}

// Gives the job a smoothed power of 1 where the signal is and 0 in its gaps.
void setPower(JobFixture& job, const std::vector<std::pair<int32_t, int32_t>>& gaps) {
    std::span<float> power = job.fields().FPower;
    std::fill(power.begin(), power.end(), 1.0f);
    for (const auto& [from, length] : gaps) {
        std::fill_n(power.begin() + from, length, 0.0f);
    }
}

// A job of `total` samples at a constant amplitude of 1, whose power the tests then set with
// setPower.
std::unique_ptr<JobFixture> signalJob(int32_t total) {
    return std::make_unique<JobFixture>(std::vector<float>(static_cast<size_t>(total), 1.0f),
                                        std::vector<float>(static_cast<size_t>(total), 0.0f));
}

struct PartCase {
    const char* what;
    int32_t total;
    std::vector<std::pair<int32_t, int32_t>> gaps;
    std::vector<std::pair<int32_t, int32_t>> parts;
};

TEST(DetectFading, SplitsTheJobAtLongGapsOnly) {
    // A gap of 2205 samples is bridged, and one of 2206 splits the job. Parts move 10 samples
    // early: a gap of 2206 at 8000 ends part one at 7990 and starts part two at 8000 + 2206 − 10 =
    // 10196. A trailing gap ends the part where the gap starts, and the last part ends at 22049,
    // the job's last sample.
    const PartCase cases[] = {
        {"gap 2205 bridged", 22050, {{8000, 2205}}, {{0, 22049}}},
        {"gap 2206 splits", 22050, {{8000, 2206}}, {{0, 7990}, {10196, 22049}}},
        {"gap 3000 splits", 22050, {{8000, 3000}}, {{0, 7990}, {10990, 22049}}},
        {"short opening gap", 22050, {{0, 500}}, {{490, 22049}}},
        {"trailing gap ends the part", 22050, {{15000, 7050}}, {{0, 15000}}},
        {"nothing longer than 2000", 22050, {{2000, 18500}}, {{0, 22049}}},
    };
    for (const PartCase& c : cases) {
        const auto job = signalJob(c.total);
        setPower(*job, c.gaps);
        AnalysisFields& f = job->fields();
        DetectFading(f);
        ASSERT_EQ(f.FPartCount, static_cast<int32_t>(c.parts.size())) << c.what;
        for (size_t p = 0; p < c.parts.size(); ++p) {
            EXPECT_EQ(f.FPartStart[p], c.parts[p].first) << c.what;
            EXPECT_EQ(f.FPartEnd[p], c.parts[p].second) << c.what;
        }
    }
}

TEST(DetectFading, TwelvePartsAtMostTheLastRunningToTheEnd) {
    std::vector<std::pair<int32_t, int32_t>> gaps;
    // Fourteen gaps of 2400, one every 4500 samples, would make 15 parts.
    for (int32_t g = 0; g < 14; ++g) {
        gaps.emplace_back(2100 + g * 4500, 2400);
    }
    const auto job = signalJob(15 * 4500);
    setPower(*job, gaps);
    AnalysisFields& f = job->fields();
    DetectFading(f);
    ASSERT_EQ(f.FPartCount, kMaxParts);
    // Gap 10 ends at 2100 + 45000 + 2400 = 49500, so part 12 starts at 49490 and runs over the
    // last three gaps to 67499.
    EXPECT_EQ(f.FPartStart[11], 11 * 4500 - 10);
    EXPECT_EQ(f.FPartEnd[11], 15 * 4500 - 1);
}

TEST(DetectFading, ACarrierIsOnePartFromWhereTheSmoothedPowerRises) {
    const auto carrier = bandSignal(station(band::StationKind::Carrier), 300, 22050);
    JobFixture job(carrier.i, carrier.q);
    AnalysisFields& f = job.fields();
    DetectFading(f);
    ASSERT_EQ(f.FPartCount, 1);
    // 108 for a constant envelope (below); the band's receiver filter settles first.
    EXPECT_GE(f.FPartStart[0], 108);
    EXPECT_LE(f.FPartStart[0], 160);
    EXPECT_EQ(f.FPartEnd[0], 22049);
    // DetectFading leaves the class undecided and the frequency as the task gave it.
    EXPECT_EQ(f.FResult.ClassVP, kClassUndecided);
    EXPECT_EQ(f.FResult.ClassVM, ModulationCode::Undecided);
    EXPECT_EQ(f.FResult.Frequency, job.task().Frequency);
    EXPECT_NEAR(f.FResult.FadingDepth, 0.0f, 1.0f);
    // Level 80 peaks at 10000 counts: a mean power of 1e8, less the smoothing's start.
    EXPECT_NEAR(f.FResult.Level, 80, 1);
    EXPECT_EQ(f.FResult.LevelCopy, f.FResult.Level);
}

TEST(DetectFading, AConstantEnvelopeStartsItsPartWhereTheSmoothingCrossesTheThreshold) {
    // 3000 + 4000j has an amplitude of 5000 throughout.
    JobFixture job(std::vector<float>(22050, 3000.0f), std::vector<float>(22050, 4000.0f));
    DetectFading(job.fields());
    ASSERT_EQ(job.fields().FPartCount, 1);
    EXPECT_EQ(job.fields().FPartStart[0], 108);
    EXPECT_EQ(job.result().FadingDepth, 0.0f);
}

TEST(DetectFading, LevelTakesTheCorrectionsAndSaturates) {
    // Amplitude 100 gives level 40 before the corrections, so 40 + 3 + 4 = 47. Silence gives the
    // corrections alone, and a correction at the int32 edge saturates the sum.
    const std::tuple<int32_t, int32_t, float, int32_t> cases[] = {
        {3, 4, 100, 47},
        {3, 4, 0, 7}, // silent: the corrections alone
        {std::numeric_limits<int32_t>::max(), 5, 100, std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<int32_t>::min(), -5, 0, std::numeric_limits<int32_t>::min()},
    };
    for (const auto& [corr1, corr2, amplitude, level] : cases) {
        JobFixture job(std::vector<float>(22050, amplitude), std::vector<float>(22050, 0.0f));
        job.task().LevelCorr1 = corr1;
        job.task().LevelCorr2 = corr2;
        DetectFading(job.fields());
        EXPECT_EQ(job.result().Level, level) << corr1 << " " << amplitude;
    }
}

TEST(DetectFading, ASilentJobIsOnePartWithNothingMeasured) {
    JobFixture job(std::vector<float>(22050, 0.0f), std::vector<float>(22050, 0.0f));
    AnalysisFields& f = job.fields();
    DetectFading(f);
    EXPECT_EQ(f.FPartCount, 1);
    EXPECT_EQ(f.FPartEnd[0], 22049);
    // Silence measures as zero energy and zero depth.
    EXPECT_EQ(f.FEnergy, 0.0f);
    EXPECT_EQ(f.FResult.FadingDepth, 0.0f);
    for (const float value : f.FNormSpec) {
        EXPECT_EQ(value, 0.0f);
    }
}

TEST(DetectFading, BandWindowFollowsTheJobsBand) {
    // At 11025, a band of 3499 leaves bins 9 to 91 and a band of 3000 leaves 15 to 85, each window
    // centred in the 100 bins. A band of 3500, 3400 at a rate of 8000, and a band of 0 or below
    // all use the whole range 0 to 99.
    const std::tuple<int32_t, float, int32_t, int32_t> cases[] = {
        {3499, 11025, 9, 91}, {3500, 11025, 0, 99}, {3000, 11025, 15, 85},
        {3400, 8000, 0, 99},  {0, 11025, 0, 99},    {-20, 11025, 0, 99},
    };
    for (const auto& [band, rate, lo, hi] : cases) {
        JobFixture job(std::vector<float>(4096, 10.0f), std::vector<float>(4096, 0.0f), band, rate);
        DetectFading(job.fields());
        EXPECT_EQ(job.fields().FBandLo, lo) << band << " at " << rate;
        EXPECT_EQ(job.fields().FBandHi, hi) << band << " at " << rate;
    }
}

TEST(DetectFading, FadingDepthFollowsTheEnvelope) {
    // An envelope of 1 + d·sin at 7 Hz should give a depth of about 100 × d, within 3.
    for (const double depth : {0.0, 0.3, 0.5, 0.8}) {
        std::vector<float> i(22050);
        for (size_t k = 0; k < i.size(); ++k) {
            i[k] = static_cast<float>(
                5000 *
                (1 + depth * std::sin(2 * std::numbers::pi * 7 * static_cast<double>(k) / kRate)));
        }
        JobFixture job(i, std::vector<float>(i.size(), 0.0f));
        DetectFading(job.fields());
        EXPECT_NEAR(job.result().FadingDepth, 100 * depth, 3.0) << depth;
    }
}

TEST(FirRoutine, AWindowOfExactlyTheTapsGivesOneOutput) {
    const LowPassFilter& filter = filterTable()[0];
    const auto n = static_cast<int32_t>(filter.taps.size());
    // x[0] = 5 and x[n] = 100 show which samples the single output reads.
    std::vector<float> x(static_cast<size_t>(2 * n), 1.0f);
    x[0] = 5;
    x[static_cast<size_t>(n)] = 100; // the first sample past the window
    std::vector<float> y = x;
    // The one output is the filter over the first n samples: the taps' sum, plus 4 × taps[0] for
    // the extra 4 in x[0]. x[n] would change it if it were read.
    double once = 4 * double{filter.taps[0]};
    for (const float h : filter.taps) {
        once += h;
    }
    int32_t count = n;
    FirTwoPass(filter, x.data(), y.data(), count);
    // Exactly n samples give one filtered value at index 0 yet a count of 0, and leave x[1] and
    // y[1] unwritten.
    EXPECT_EQ(count, 0);
    EXPECT_NEAR(x[0], once, 1e-6);
    EXPECT_NEAR(y[0], once, 1e-6);
    EXPECT_EQ(x[1], 1.0f);
    EXPECT_EQ(y[1], 1.0f);
}

TEST(Equalizer, EachModeTurnsItsSourceIntoItsTarget) {
    struct Case {
        int32_t mode;
        bool rawTurned;
        bool filteredFromRaw;
        bool filteredTurned;
    };
    for (const Case c :
         {Case{0, true, false, false}, Case{1, false, true, false}, Case{2, false, false, true}}) {
        JobFixture job(std::vector<float>(8, 1.0f), std::vector<float>(8, 0.0f));
        AnalysisFields& f = job.fields();
        std::fill(f.FFiltI.begin(), f.FFiltI.end(), 0.0f);
        std::fill(f.FFiltQ.begin(), f.FFiltQ.end(), 2.0f);
        f.FFreqShift = kRate / 4;
        Equalizer(f, c.mode);
        // A shift of a quarter of the rate turns sample 1 a quarter back: (1, 0) becomes
        // (0, −1) and (0, 2) becomes (2, 0).
        EXPECT_NEAR(f.FRawI[1], c.rawTurned ? 0.0f : 1.0f, 1e-5f) << c.mode;
        EXPECT_NEAR(f.FRawQ[1], c.rawTurned ? -1.0f : 0.0f, 1e-5f) << c.mode;
        // Mode 1 writes (0, −1), turned from raw; mode 2 turns (0, 2) into (2, 0); mode 0 leaves
        // filtered at (0, 2).
        const float filtI = c.filteredFromRaw ? 0.0f : c.filteredTurned ? 2.0f : 0.0f;
        const float filtQ = c.filteredFromRaw ? -1.0f : c.filteredTurned ? 0.0f : 2.0f;
        EXPECT_NEAR(f.FFiltI[1], filtI, 1e-5f) << c.mode;
        EXPECT_NEAR(f.FFiltQ[1], filtQ, 1e-5f) << c.mode;
    }
}

TEST(Equalizer, APartTurnsItsOwnSamplesByTheirPlaceInTheJob) {
    JobFixture job(std::vector<float>(8, 1.0f), std::vector<float>(8, 0.0f));
    AnalysisFields& f = job.fields();
    f.FTotalSamples = 6; // the arrays reach two samples past the job
    f.FFreqShift = kRate / 4;
    PartEqualizer(f, 0, 2, 10);
    // Samples 2 to 5 turned by k quarters back, 0, 1 and those past the job untouched.
    const float expectedI[8] = {1, 1, -1, 0, 1, 0, 1, 1};
    const float expectedQ[8] = {0, 0, 0, 1, 0, -1, 0, 0};
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_NEAR(f.FRawI[k], expectedI[k], 1e-5f) << k;
        EXPECT_NEAR(f.FRawQ[k], expectedQ[k], 1e-5f) << k;
    }
}

TEST(DetectFading, AStretchBetweenTheTwoPowerLevelsIsSignal) {
    // Power 1 and 0 make the two histogram runs, whose threshold lies halfway; 2500
    // samples at 0.85, too few for a run of their own, stay above it.
    const auto job = signalJob(22050);
    setPower(*job, {{18000, 4050}});
    AnalysisFields& f = job->fields();
    // Samples 8000 to 10499 at 0.85 count as signal, so the only split is at the gap from 18000.
    std::fill_n(f.FPower.begin() + 8000, 2500, 0.85f);
    DetectFading(f);
    ASSERT_EQ(f.FPartCount, 1);
    EXPECT_EQ(f.FPartStart[0], 0);
    EXPECT_EQ(f.FPartEnd[0], 18000);
}

TEST(DetectFading, NothingPastTheJobsLastSampleIsRead) {
    // The arrays hold two samples more than the job; the job's last two are above the
    // threshold, after a gap that runs to its end.
    const auto job = signalJob(22050);
    // 15000 + 7046 = 22046, so samples 22046 and 22047 are above the threshold before
    // FTotalSamples, while 22048 and 22049 also hold 1.
    setPower(*job, {{15000, 7046}});
    AnalysisFields& f = job->fields();
    f.FTotalSamples = 22048;
    DetectFading(f);
    ASSERT_EQ(f.FPartCount, 1);
    EXPECT_EQ(f.FPartStart[0], 0);
    EXPECT_EQ(f.FPartEnd[0], 15000);
}

TEST(DetectFading, FadingDepthFromTheTwoPercentPoints) {
    // 100 samples: 2 % of them is 2, and a point needs more than 2 beyond it.
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, float>> envelope; // samples, amplitude
        float depth;
    };
    // Two or fewer samples beyond a point do not count, so one loud sample or a click over silence
    // gives no depth. The last case, three samples at 0.1 among ones at 1, expects the same depth
    // as three at 100 among ones at 10.
    const Case cases[] = {
        {"three low samples make the low point", {{3, 60}, {97, 100}}, 3900.0f / 159},
        {"and three loud ones the high point", {{3, 100}, {97, 10}}, 8900.0f / 109},
        {"two are too few", {{2, 10}, {98, 100}}, 0},
        {"one loud sample is no fading", {{1, 100}, {99, 50}}, 0},
        {"a click in silence", {{1, 100}, {99, 0}}, 0},
        {"a weak signal fades alike", {{3, 0.1f}, {97, 1}}, 8900.0f / 109},
    };
    for (const Case& c : cases) {
        std::vector<float> i;
        for (const auto& [samples, amplitude] : c.envelope) {
            i.insert(i.end(), static_cast<size_t>(samples), amplitude);
        }
        JobFixture job(i, std::vector<float>(i.size(), 0.0f));
        DetectFading(job.fields());
        EXPECT_NEAR(job.result().FadingDepth, c.depth, 1e-3f) << c.what;
    }
}

TEST(DetectFading, ASilentJobClearsTheWholeSpectrum) {
    JobFixture job(std::vector<float>(22050, 0.0f), std::vector<float>(22050, 0.0f));
    AnalysisFields& f = job.fields();
    // Every entry starts at 9, so a zero afterwards shows that the silent job writes the whole
    // spectrum.
    f.FNormSpec.fill(9.0f);
    DetectFading(f);
    for (const float value : f.FNormSpec) {
        EXPECT_EQ(value, 0.0f);
    }
}

} // namespace
} // namespace recognition
