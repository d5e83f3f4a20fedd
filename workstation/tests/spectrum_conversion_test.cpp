// From the transform's bins to pixel heights and levels, the marker rings, and what a scan
// allows of each block: pure functions of their inputs.
#include "workstation/channel/marker_averages.h"
#include "workstation/channel/scan_state.h"
#include "workstation/channel/spectrum_conversion.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace workstation {
namespace {

// One bin of a case: the magnitude put in, the pixel height expected, and the value the bin must
// hold afterwards.
struct Bin {
    int32_t index;
    int32_t magnitude;
    int16_t height;
    int32_t after; // the bin as the conversion leaves it
};

struct ScaleCase {
    const char* name;
    SpectrumScale scale;
    int32_t maxPos;
    std::vector<Bin> bins;
};

TEST(SpectrumConversion, HeightsOnBothScalesAndBothDisplays) {
    const SpectrumScale linear{false, false, 4};
    const SpectrumScale linearTall{false, true, 4};
    const SpectrumScale log{true, false, 4};
    const SpectrumScale logTall{true, true, 4};
    // The linear cases leave each bin as it was. The log cases rewrite it to its magnitude shifted
    // right by the scale's shift, at least 1: 16 >> 4 is 1, 0 becomes 1, and -1 read as 0xFFFFFFFF
    // becomes 0x0FFFFFFF.
    const std::vector<ScaleCase> cases = {
        {"weak: drawn as it is (q = 2.5)", linear, 10, {{10, 80, 80, 80}, {11, 40, 40, 40}}},
        {"scaled by 4/3", linear, 10, {{10, 150, 200, 150}, {11, 75, 100, 75}}},
        {"scaled by 0.2",
         linear,
         10,
         {{10, 1000, 200, 1000}, {11, 501, 100, 501}, {800, 501, 100, 501}}},
        {"halves to the even neighbour",
         linear,
         10,
         {{10, 400, 200, 400}, {11, 5, 2, 5}, {12, 7, 4, 7}}},
        {"all zero (q = 1)", linear, 10, {{10, 0, 0, 0}, {11, 0, 0, 0}}},
        {"largest bin zero: q = 1, saturated",
         linear,
         10,
         {{10, 0, 0, 0}, {11, 100000, 32767, 100000}}},
        {"taller display: 410 pixels", linearTall, 10, {{10, 820, 410, 820}, {11, 2, 1, 2}}},
        {"library's maximum inconsistent: saturated",
         linear,
         10,
         {{10, 150, 200, 150}, {11, 100000, 32767, 100000}}},
        {"log: 16 >> 4 is 1, drawn 0 high",
         log,
         0,
         {{0, 16, 0, 1}, {1, 16000, 120, 1000}, {2, 0, 0, 1}, {800, 16000, 120, 1000}}},
        {"log, taller: one more bit, 80 a decade",
         logTall,
         0,
         {{0, 32000, 240, 1000}, {1, 31, 0, 1}}},
        {"log: read as unsigned", log, 0, {{0, -1, 337, 0x0FFFFFFF}}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Zeroed, so every bin a case does not name has magnitude 0.
        TBufSpectrI bins{};
        for (const Bin& bin : c.bins) {
            bins[static_cast<size_t>(bin.index)] = bin.magnitude;
        }
        // One height more than the bins, which no conversion may write.
        std::vector<int16_t> heights(kSpectrumBins + 1, -1);
        ConvertSpectrum(bins, heights.data(), c.maxPos, c.scale);
        EXPECT_EQ(heights.back(), -1) << "a height past the bins";
        for (const Bin& bin : c.bins) {
            EXPECT_EQ(heights[static_cast<size_t>(bin.index)], bin.height) << bin.index;
            EXPECT_EQ(bins[static_cast<size_t>(bin.index)], bin.after) << bin.index;
        }
    }
}

TEST(SpectrumConversion, APositionOutsideTheBinsIsFoundAmongThem) {
    TBufSpectrI bins{};
    bins[321] = 5000;
    // Any reported position outside 0 to 800 is replaced by a search, which finds 321, the only
    // bin above zero.
    for (const int32_t reported : {-1, 801, INT_MAX, INT_MIN}) {
        EXPECT_EQ(CheckedMaxPosition(bins, reported), 321) << reported;
    }
    // Bin 800 is zero but in range, so it is not searched past.
    EXPECT_EQ(CheckedMaxPosition(bins, 800), 800) << "a bin inside is taken as reported";
}

TEST(SpectrumConversion, LevelsOfTheMaximumAndOfTheMarkers) {
    // The level is 20 log10((magnitude >> shift) + 1) less the offset: 0 gives 20 log10(1) - 66 =
    // -66.
    EXPECT_FLOAT_EQ(LevelOfMaximum(0, 4, 66), -66.0f);
    EXPECT_FLOAT_EQ(LevelOfMaximum(15999, 4, 66), -6.0f) << "(15999 >> 4) + 1 = 1000";
    // The largest magnitude the library could report: the sum does not wrap to 0.
    const float top = LevelOfMaximum(-1, 0, 66);
    EXPECT_TRUE(std::isfinite(top));
    EXPECT_NEAR(top, 20.0 * std::log10(4294967296.0) - 66.0, 1e-3);

    TBufSpectrI bins{};
    bins[0] = 999;
    bins[800] = INT_MAX;
    // 999 + 1 = 1000, so 60 - 66 = -6.
    EXPECT_FLOAT_EQ(MarkerLevel(bins, 0, 66), -6.0f);
    EXPECT_TRUE(std::isfinite(MarkerLevel(bins, 800, 66)));
    // A marker outside 0 to 800 gives kNoMarkerLevel and reads no bin.
    for (const int32_t outside : {-1, 801, 0xFFFF, INT_MAX}) {
        EXPECT_EQ(MarkerLevel(bins, outside, 66), kNoMarkerLevel) << outside;
    }
}

TEST(MarkerAverages, RingOfMaxLevelsWrapsToTheFirstSlot) {
    TAveragers ring;
    // A ring of eight slots per level.
    ring.Max = 8;
    for (int i = 1; i <= 5; ++i) {
        ring.Add(float(i), float(-i));
    }
    ring.TakeMeans();
    EXPECT_FLOAT_EQ(ring.Ampl1, 3.0f) << "the mean of the 5 written";
    EXPECT_FLOAT_EQ(ring.Ampl2, -3.0f);
    for (int i = 6; i <= 8; ++i) {
        ring.Add(float(i), float(-i));
    }
    // The eighth write fills the ring and sends the write position back to 0.
    EXPECT_TRUE(ring.Full);
    EXPECT_EQ(ring.Count, 0);
    ring.TakeMeans();
    // The mean of 1 to 8 is 36 / 8 = 4.5.
    EXPECT_FLOAT_EQ(ring.Ampl1, 4.5f);
    ring.Add(17.0f, 0.0f);
    EXPECT_FLOAT_EQ(ring.arrAmpl1[0], 17.0f);
    ring.TakeMeans();
    // (36 - 1 + 17) / 8 = 6.5.
    EXPECT_FLOAT_EQ(ring.Ampl1, 6.5f) << "slot 0 overwritten, all 8 averaged";

    ring.Reset();
    EXPECT_EQ(ring.Ampl1, kNoMarkerLevel);
    EXPECT_FALSE(ring.Full);
    ring.TakeMeans();
    EXPECT_EQ(ring.Ampl1, 0.0f) << "nothing written since the reset";
}

// The recording is held while a scan is started and not paused; the spectrum is held only when, in
// addition, a time scan is not allowed.
TEST(ScanState, WhatAScanAllowsOfEachBlock) {
    struct Case {
        bool start, pause, timeScanAllowed;
        bool recordingHeld, spectrumHeld;
    };
    for (const Case& c :
         {Case{false, false, false, false, false}, Case{true, false, false, true, true},
          Case{true, false, true, true, false}, Case{true, true, false, false, false},
          Case{false, true, false, false, false}}) {
        TScanning scanning;
        scanning.Start = c.start;
        scanning.Pause = c.pause;
        scanning.TimeScanAllowed = c.timeScanAllowed;
        SCOPED_TRACE(::testing::Message() << c.start << c.pause << c.timeScanAllowed);
        EXPECT_EQ(ScanHoldsRecording(scanning), c.recordingHeld);
        EXPECT_EQ(ScanHoldsSpectrum(scanning), c.spectrumHeld);
    }
}

} // namespace
} // namespace workstation
