/*
 * Tests the signal level meter that BandSampler reports after each block. The meter shows the
 * strongest station inside the IF band, less the HF attenuation and plus the LF gain, or the
 * IF-band noise when no station is inside. It must rise and fall with Morse keying and with
 * fading. levelsOver reads signalLevelDb once after each nextBlock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "band_probe.h"
#include "driver/band/band.h"

namespace {

using band::StationKind;
using bandprobe::quietScene;
using bandprobe::station;

// The floor is 20 dB per kHz, so a 3100 Hz band holds 20 + 10·log10(3.1) ≈ 24.9 dB of noise.
constexpr double kNoiseFloorDb = 20.0;

// The level after each of `blocks` blocks.
std::vector<double> levelsOver(band::BandSampler& sampler, const band::ReceiverShape& shape,
                               int blocks) {
    std::array<TIQ, 1024> block{};
    std::vector<double> levels;
    for (int b = 0; b < blocks; ++b) {
        sampler.nextBlock(shape, block);
        levels.push_back(sampler.signalLevelDb(shape));
    }
    return levels;
}

// The expected readings below leave the 20 dB IF attenuation out, so a meter that applied it would
// read 20 dB low.
band::ReceiverShape attenuated(int32_t bandIfHz) {
    band::ReceiverShape shape = bandprobe::shape(bandIfHz);
    shape.attHfDb = 10;
    shape.attIfDb = 20;
    shape.amplLfDb = 5;
    return shape;
}

// The receiver's level meter sits before the IF attenuation: level - attHF + amplLF.
TEST(SignalLevel, isTheStrongestStationInsideTheIfBandBeforeTheIfAttenuation) {
    band::BandSampler sampler(quietScene(
        {station(400, 70, StationKind::Carrier), station(-900, 62, StationKind::Carrier)},
        kNoiseFloorDb));
    // The 70 dB station outranks the 62 dB one, giving 70 - 10 + 5 = 65 dB.
    EXPECT_NEAR(levelsOver(sampler, attenuated(3100), 1)[0], 70 - 10 + 5, 0.2);
}

TEST(SignalLevel, isTheNoiseInTheIfBandWhenNoStationIsInside) {
    // The 2500 Hz carrier lies outside the 3100 Hz band, so only noise counts: about 24.9 - 10 + 5
    // ≈ 19.9 dB.
    band::BandSampler sampler(quietScene({station(2500, 90, StationKind::Carrier)}, kNoiseFloorDb));
    const double noiseDb = kNoiseFloorDb + 10 * std::log10(3100 / 1000.0);
    EXPECT_NEAR(levelsOver(sampler, attenuated(3100), 1)[0], noiseDb - 10 + 5, 0.2);
}

// A Morse "E" at 20 wpm is down 60 ms of every 480: some blocks hold a dot, some only
// the gap, and the meter shows it.
TEST(SignalLevel, followsTheKeying) {
    band::Station morse = station(100, 70, StationKind::Morse);
    morse.speed = 20;
    morse.text = "E";
    band::BandSampler sampler(quietScene({morse}, kNoiseFloorDb));
    const std::vector<double> levels = levelsOver(sampler, bandprobe::shape(500), 30);
    EXPECT_NEAR(*std::max_element(levels.begin(), levels.end()), 70.0, 0.5);
    // In a gap, the 500 Hz band holds 20 + 10·log10(0.5) ≈ 17 dB of noise.
    EXPECT_NEAR(*std::min_element(levels.begin(), levels.end()),
                kNoiseFloorDb + 10 * std::log10(0.5), 0.2);
}

TEST(SignalLevel, followsTheFading) {
    band::Station steady = station(300, 70, StationKind::Carrier);
    band::Station fading = steady;
    fading.fadingHz = 0.5;
    band::BandSampler steadySampler(quietScene({steady}, kNoiseFloorDb));
    band::BandSampler fadingSampler(quietScene({fading}, kNoiseFloorDb));
    const std::vector<double> steadyLevels = levelsOver(steadySampler, bandprobe::shape(), 300);
    const std::vector<double> fadingLevels = levelsOver(fadingSampler, bandprobe::shape(), 300);
    const auto [steadyLow, steadyHigh] =
        std::minmax_element(steadyLevels.begin(), steadyLevels.end());
    const auto [fadingLow, fadingHigh] =
        std::minmax_element(fadingLevels.begin(), fadingLevels.end());
    // 300 blocks at about 11 kHz span roughly 28 s, about 14 cycles at 0.5 Hz. Over that span the
    // steady level must stay within 0.01 dB, while the fading one must swing by more than 10 dB.
    EXPECT_LT(*steadyHigh - *steadyLow, 0.01);
    EXPECT_GT(*fadingHigh - *fadingLow, 10.0);
}

} // namespace
