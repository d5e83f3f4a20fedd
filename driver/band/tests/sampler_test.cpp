/*
 * Tests BandSampler's synthesized I/Q blocks. The samples must depend only on the scene and seed,
 * and a carrier must appear at its offset with its level less the attenuation. Other tests cover
 * what the IF filter passes and stops, noise that grows with the IF width, clipping at ±32767, and
 * elapsed time that follows each block's sample rate. Each test builds a sampler from a scene and
 * fills 1024-sample blocks through nextBlock with a ReceiverShape. The blocks are measured
 * directly or through the bandprobe helpers.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "band_probe.h"
#include "driver/band/band.h"

namespace {

using band::StationKind;
using bandprobe::capture;
using bandprobe::quietScene;
using bandprobe::station;
using bandprobe::toneAmplitude;

// An amplitude ratio of 10 gives 20 dB, so the 0.5 dB tolerances used below are about 6 % of
// amplitude.
double decibels(double ratio) {
    return 20.0 * std::log10(ratio);
}

// Both components of every sample are compared exactly, so a single count of difference makes the
// blocks differ.
bool sameBlock(const std::array<TIQ, 1024>& a, const std::array<TIQ, 1024>& b) {
    for (size_t n = 0; n < a.size(); ++n) {
        if (a[n].Re != b[n].Re || a[n].Im != b[n].Im) {
            return false;
        }
    }
    return true;
}

// Level and text questions, in between blocks and about other shapes, must not change
// the samples: the simulator asks them on its own schedule.
TEST(BandSampler, sameSceneAndSeedGiveTheSameSamplesWhateverElseIsAsked) {
    // Only `asked` is queried between blocks, so any sampler state those queries touched would
    // show up as a mismatch with `quiet`.
    band::BandSampler asked(band::defaultScene());
    band::BandSampler quiet(band::defaultScene());
    band::ReceiverShape busy = bandprobe::shape();
    busy.tunedHz = 10001000;
    band::ReceiverShape other = busy;
    other.tunedHz = 14250000;
    other.bandIfHz = 500;
    std::array<TIQ, 1024> a{};
    std::array<TIQ, 1024> b{};
    for (int block = 0; block < 30; ++block) {
        // The first 20 blocks use one shape and the last 10 another, so retuning mid-run must also
        // keep the two samplers in step.
        const band::ReceiverShape& tuned = block < 20 ? busy : other;
        asked.nextBlock(tuned, a);
        quiet.nextBlock(tuned, b);
        ASSERT_TRUE(sameBlock(a, b)) << "block " << block;
        // The queries name a shape other than the one tuned and take decoded text after each
        // comparison, yet the next block must still match.
        asked.signalLevelDb(other);
        asked.signalLevelDb(busy);
        asked.takeDecodedText(busy);
    }
}

TEST(BandSampler, anotherSeedGivesOtherSamples) {
    band::Scene reseeded = band::defaultScene();
    // Only the seed differs from the default scene, so a changed first block shows that the seed
    // reaches the samples.
    reseeded.seed = 2;
    band::BandSampler first(band::defaultScene());
    band::BandSampler second(reseeded);
    std::array<TIQ, 1024> a{};
    std::array<TIQ, 1024> b{};
    first.nextBlock(bandprobe::shape(), a);
    second.nextBlock(bandprobe::shape(), b);
    EXPECT_FALSE(sameBlock(a, b));
}

// Every kind whose signal is drawn from the seed gives the same samples for the same
// scene and seed, and others for another seed.
class KindDeterminism : public testing::TestWithParam<StationKind> {};

TEST_P(KindDeterminism, sameSeedSameSamplesOtherSeedOthers) {
    band::Station keyed = station(500, 70, GetParam());
    keyed.speed = 150;
    keyed.rolloff = 0.35;
    const band::Scene scene = quietScene({keyed});
    band::Scene reseeded = scene;
    reseeded.seed = scene.seed + 1;
    band::BandSampler first(scene);
    band::BandSampler second(scene);
    band::BandSampler other(reseeded);
    std::array<TIQ, 1024> a{};
    std::array<TIQ, 1024> b{};
    std::array<TIQ, 1024> c{};
    bool differs = false;
    // first and second must match in every one of the eight blocks, while the reseeded sampler
    // only has to differ in one of them.
    for (int block = 0; block < 8; ++block) {
        first.nextBlock(bandprobe::shape(), a);
        second.nextBlock(bandprobe::shape(), b);
        other.nextBlock(bandprobe::shape(), c);
        ASSERT_TRUE(sameBlock(a, b)) << "block " << block;
        differs = differs || !sameBlock(a, c);
    }
    EXPECT_TRUE(differs);
}

INSTANTIATE_TEST_SUITE_P(SeededKinds, KindDeterminism,
                         testing::Values(StationKind::Psk, StationKind::OnOff,
                                         StationKind::MultiTone, StationKind::Am,
                                         StationKind::UsbVoice));

// One case holds the carrier's offset from the tuned frequency, the station level in dB, the
// receiver's HF and IF attenuation, and its LF gain, all in dB.
struct CarrierCase {
    int32_t offsetHz;
    double levelDb;
    int32_t attHfDb;
    int32_t attIfDb;
    int32_t amplLfDb;
};

class CarrierAtOffset : public testing::TestWithParam<CarrierCase> {};

// Amplitude in counts is 10^((level - attHF - attIF + amplLF) / 20), at the station's
// offset and nowhere else.
TEST_P(CarrierAtOffset, showsAtItsOffsetWithItsLevelLessTheAttenuation) {
    const CarrierCase c = GetParam();
    band::BandSampler sampler(quietScene({station(c.offsetHz, c.levelDb, StationKind::Carrier)}));
    band::ReceiverShape shape = bandprobe::shape(3100);
    shape.attHfDb = c.attHfDb;
    shape.attIfDb = c.attIfDb;
    shape.amplLfDb = c.amplLfDb;
    const bandprobe::Capture heard = capture(sampler, shape, 4);
    // For the first case, 70 - 10 - 5 + 3 = 58 dB gives 10^(58/20) ≈ 794 counts.
    const double expected = std::pow(10.0, (c.levelDb - c.attHfDb - c.attIfDb + c.amplLfDb) / 20.0);
    EXPECT_NEAR(decibels(toneAmplitude(heard, c.offsetHz) / expected), 0.0, 0.5);
    // The strongest spectrum line within ±5000 Hz must lie within one FFT bin, sampleRate/1024, of
    // the offset.
    EXPECT_NEAR(bandprobe::Spectrum(heard).peakOffsetHz(-5000, 5000), c.offsetHz,
                heard.sampleRate / 1024);
}

// The cases cover positive, negative and zero offsets. The zero-offset case nets 60 - 45 + 40 = 55
// dB, and the last nets 100 - 20 - 30 = 50 dB.
INSTANTIATE_TEST_SUITE_P(Offsets, CarrierAtOffset,
                         testing::Values(CarrierCase{1000, 70, 10, 5, 3},
                                         CarrierCase{-1200, 80, 0, 0, 0},
                                         CarrierCase{0, 60, 45, 0, 40},
                                         CarrierCase{300, 100, 20, 30, 0}));

struct IfCase {
    int32_t bandIfHz;
    double passedHz;  // an offset well inside the band
    double stoppedHz; // an offset well beyond its edge
};

class IfBand : public testing::TestWithParam<IfCase> {};

TEST_P(IfBand, passesWhatIsInsideAndStopsWhatIsOutside) {
    const IfCase c = GetParam();
    band::BandSampler inside(
        quietScene({station(static_cast<int32_t>(c.passedHz), 80, StationKind::Carrier)}));
    band::BandSampler outside(
        quietScene({station(static_cast<int32_t>(c.stoppedHz), 80, StationKind::Carrier)}));
    const band::ReceiverShape shape = bandprobe::shape(c.bandIfHz);
    // An 80 dB carrier with no attenuation is 10^(80/20) = 10000 counts. The passed tone must
    // measure within 0.5 dB of that, and the stopped one at least 60 dB under it, which is below
    // 10 counts.
    EXPECT_NEAR(decibels(toneAmplitude(capture(inside, shape, 6), c.passedHz) / 10000.0), 0.0, 0.5);
    EXPECT_LT(decibels(toneAmplitude(capture(outside, shape, 6), c.stoppedHz) / 10000.0), -60.0);
}

// The 32 Hz case passes only a carrier at the tuned frequency itself and must stop one 300 Hz
// away.
INSTANTIATE_TEST_SUITE_P(Widths, IfBand,
                         testing::Values(IfCase{3100, 1200, 2500}, IfCase{3100, -1200, -2500},
                                         IfCase{500, 150, 700}, IfCase{8000, -3500, 5000},
                                         IfCase{32, 0, 300}));

// The floor is given per kilohertz: what passes grows with the IF band.
TEST(BandSampler, noiseFloorScalesWithTheIfBand) {
    // Each width gets a fresh sampler on a scene with no stations and a 40 dB floor, so the
    // measured power is noise alone.
    for (const int32_t bandIfHz : {500, 2000, 8000}) {
        band::BandSampler sampler(quietScene({}, 40.0));
        const double rms =
            std::sqrt(bandprobe::meanPower(capture(sampler, bandprobe::shape(bandIfHz), 20)));
        // The rms grows with the square root of the width: 100 × √8 ≈ 283 counts at 8000 Hz, and
        // about 71 at 500 Hz.
        const double expected = std::pow(10.0, 40.0 / 20.0) * std::sqrt(bandIfHz / 1000.0);
        EXPECT_NEAR(decibels(rms / expected), 0.0, 0.6) << bandIfHz << " Hz";
    }
}

TEST(BandSampler, saturatesAtFullScaleWithoutWrapping) {
    // At 10^6 counts the carrier is about 30 times the 32767 limit.
    band::BandSampler sampler(quietScene({station(1000, 120, StationKind::Carrier)}));
    const bandprobe::Capture heard = capture(sampler, bandprobe::shape(), 3);
    int clipped = 0;
    double lowest = 0.0;
    double highest = 0.0;
    for (const std::complex<double>& x : heard.samples) {
        lowest = std::min({lowest, x.real(), x.imag()});
        highest = std::max({highest, x.real(), x.imag()});
        // 10^6 counts of carrier: at least one component is beyond full scale almost always.
        clipped += std::abs(x.real()) == 32767.0 || std::abs(x.imag()) == 32767.0;
    }
    // Extremes of exactly ±32767, together with a clipped component in every sample, show that
    // values are held at the limit instead of wrapping.
    EXPECT_EQ(lowest, -32767.0);
    EXPECT_EQ(highest, 32767.0);
    EXPECT_EQ(clipped, static_cast<int>(heard.samples.size()));
}

// Each block advances time by 1024 samples at the rate of the frequency it was tuned to. 10 MHz
// lies in a faster sub-band and 15 MHz in none, so the two blocks add different durations.
TEST(BandSampler, timeAdvancesByTheSubBandsSampleRate) {
    band::BandSampler sampler(quietScene({}));
    std::array<TIQ, 1024> block{};
    band::ReceiverShape shape = bandprobe::shape();
    sampler.nextBlock(shape, block);
    shape.tunedHz = 15000000;
    sampler.nextBlock(shape, block);
    EXPECT_DOUBLE_EQ(sampler.elapsedSeconds(),
                     1024 / band::sampleRateAt(10000000) + 1024 / band::sampleRateAt(15000000));
}

} // namespace
