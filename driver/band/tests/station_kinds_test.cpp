#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "band_probe.h"
#include "driver/band/band.h"

namespace {

using band::StationKind;
using bandprobe::capture;
using bandprobe::quietScene;
using bandprobe::Spectrum;

constexpr int32_t kOffsetHz = 1000;

struct ToneCase {
    double baud;
    double shiftHz;
};

class TeletypeTones : public testing::TestWithParam<ToneCase> {};

// Frequency keying puts its power on two tones, shift/2 either side of its centre, and
// little between them.
TEST_P(TeletypeTones, lieHalfTheShiftEitherSideOfTheCentre) {
    const ToneCase c = GetParam();
    band::Station teletype = bandprobe::station(kOffsetHz, 70, StationKind::Fsk);
    teletype.speed = c.baud;
    teletype.shiftHz = c.shiftHz;
    teletype.text = "THE QUICK BROWN FOX 0123456789";
    band::BandSampler sampler(quietScene({teletype}));
    const Spectrum spectrum(capture(sampler, bandprobe::shape(), 40));
    const double binHz = band::sampleRateAt(bandprobe::kTunedHz) / 1024;
    const double half = c.shiftHz / 2.0;
    EXPECT_NEAR(spectrum.peakOffsetHz(kOffsetHz, kOffsetHz + c.shiftHz), kOffsetHz + half,
                1.5 * binHz);
    EXPECT_NEAR(spectrum.peakOffsetHz(kOffsetHz - c.shiftHz, kOffsetHz), kOffsetHz - half,
                1.5 * binHz);
    const double markPower = spectrum.power(kOffsetHz + half - binHz, kOffsetHz + half + binHz);
    const double spacePower = spectrum.power(kOffsetHz - half - binHz, kOffsetHz - half + binHz);
    const double centrePower = spectrum.power(kOffsetHz - binHz, kOffsetHz + binHz);
    EXPECT_GT(markPower, 10.0 * centrePower);
    EXPECT_GT(spacePower, 10.0 * centrePower);
}

INSTANTIATE_TEST_SUITE_P(Shifts, TeletypeTones,
                         testing::Values(ToneCase{50, 170}, ToneCase{100, 850},
                                         ToneCase{45.45, 425}));

struct SidebandCase {
    const char* name;
    StationKind kind;
    double
        aboveOverBelowDb; // least (or, negative, most) power ratio of the upper to the lower side
};

class VoiceSidebands : public testing::TestWithParam<SidebandCase> {};

TEST_P(VoiceSidebands, carryTheAudioOnTheirSide) {
    const SidebandCase c = GetParam();
    band::BandSampler sampler(quietScene({bandprobe::station(0, 80, c.kind)}));
    const Spectrum spectrum(capture(sampler, bandprobe::shape(), 60));
    const double above = spectrum.power(300, 3000);
    const double below = spectrum.power(-3000, -300);
    const double ratioDb = 10.0 * std::log10(above / below);
    if (c.kind == StationKind::Am) {
        EXPECT_NEAR(ratioDb, 0.0, c.aboveOverBelowDb);
        // The carrier is 1, the audio at most 0.8 of it: the carrier holds most power.
        EXPECT_GT(spectrum.power(-20, 20), above + below);
    } else if (c.aboveOverBelowDb > 0) {
        EXPECT_GT(ratioDb, c.aboveOverBelowDb);
    } else {
        EXPECT_LT(ratioDb, c.aboveOverBelowDb);
    }
    // Speech-like audio stays within 300-3000 Hz of the carrier.
    EXPECT_LT(spectrum.power(3400, 5000) + spectrum.power(-5000, -3400), 0.01 * (above + below));
}

INSTANTIATE_TEST_SUITE_P(Kinds, VoiceSidebands,
                         testing::Values(SidebandCase{"Upper", StationKind::UsbVoice, 30},
                                         SidebandCase{"Lower", StationKind::LsbVoice, -30},
                                         SidebandCase{"AmBoth", StationKind::Am, 3}),
                         [](const testing::TestParamInfo<SidebandCase>& info) {
                             return std::string(info.param.name);
                         });

class PhaseKeying : public testing::TestWithParam<int> {};

// Random phase symbols leave no carrier line (a carrier's coherent mean is its whole
// amplitude), and raised-cosine pulses keep the power within (1 + 0.5) / 2 times the
// symbol rate of the carrier.
TEST_P(PhaseKeying, hasNoCarrierLineAndKeepsWithinItsBand) {
    constexpr double baud = 125;
    band::Station keyed = bandprobe::station(kOffsetHz, 80, StationKind::Psk);
    keyed.speed = baud;
    keyed.pskOrder = GetParam();
    band::BandSampler sampler(quietScene({keyed}));
    const bandprobe::Capture heard = capture(sampler, bandprobe::shape(), 40);
    const double rms = std::sqrt(bandprobe::meanPower(heard));
    EXPECT_LT(bandprobe::toneAmplitude(heard, kOffsetHz), 0.1 * rms);
    const Spectrum spectrum(heard);
    const double halfWidth = 0.75 * baud + 2 * band::sampleRateAt(bandprobe::kTunedHz) / 1024;
    EXPECT_GT(spectrum.power(kOffsetHz - halfWidth, kOffsetHz + halfWidth),
              0.98 * spectrum.power(-5500, 5500));
}

INSTANTIATE_TEST_SUITE_P(Orders, PhaseKeying, testing::Values(2, 4));

// Symbols sit on the constellation: BPSK on the real axis, QPSK on the diagonals, each
// a level's amplitude from the origin at the symbol centre. Sampled at 8 samples a
// symbol, symbol centres fall on whole samples.
TEST(PhaseKeying, passesThroughItsConstellationPointsAtSymbolCentres) {
    for (const int order : {2, 4}) {
        band::Station keyed = bandprobe::station(0, 80, StationKind::Psk);
        keyed.speed = band::sampleRateAt(bandprobe::kTunedHz) / 8;
        keyed.pskOrder = order;
        band::BandSampler sampler(quietScene({keyed}));
        // A wide IF band: its filter would blur the symbols.
        const bandprobe::Capture heard = capture(sampler, bandprobe::shape(12000), 1, 0);
        std::complex<double> reference = heard.samples[8];
        for (size_t n = 8; n < heard.samples.size(); n += 8) {
            const std::complex<double> turn = heard.samples[n] / reference;
            ASSERT_NEAR(std::abs(heard.samples[n]), 10000.0, 2.0)
                << "order " << order << ", sample " << n;
            const double quarterTurns = std::arg(turn) / (std::numbers::pi / 2);
            ASSERT_NEAR(quarterTurns, std::round(quarterTurns), 0.01);
            if (order == 2) {
                ASSERT_EQ(std::lround(quarterTurns) % 2, 0) << "BPSK moved off its axis";
            }
        }
    }
}

// The roll-off sets the width: (1 + roll-off) / 2 times the symbol rate either side
// of the carrier, so a narrow pulse keeps out of the band a wide one fills.
TEST(PhaseKeying, rollOffSetsTheOccupiedWidth) {
    constexpr double baud = 500;
    const auto powerBeyond = [&](double rolloff, double halfWidthHz) {
        band::Station keyed = bandprobe::station(0, 80, StationKind::Psk);
        keyed.speed = baud;
        keyed.rolloff = rolloff;
        band::BandSampler sampler(quietScene({keyed}));
        const Spectrum spectrum(capture(sampler, bandprobe::shape(), 40));
        const double all = spectrum.power(-5500, 5500);
        return (all - spectrum.power(-halfWidthHz, halfWidthHz)) / all;
    };
    const double binHz = band::sampleRateAt(bandprobe::kTunedHz) / 1024;
    // Beyond half the symbol rate lies about 7 % of a full roll-off's power, and next to
    // nothing of a roll-off of 0.2, which ends at 0.6 times the rate.
    EXPECT_LT(powerBeyond(0.2, 0.5 * baud + 2 * binHz), 0.01);
    EXPECT_GT(powerBeyond(1.0, 0.5 * baud + 2 * binHz), 0.04);
    EXPECT_LT(powerBeyond(1.0, 1.0 * baud + 2 * binHz), 0.01);
}

// On-off keying of random data: the carrier is either full or absent at every symbol
// centre, both often, and it changes only at symbol edges.
TEST(OnOffKeying, isFullOrAbsentAtSymbolCentresAndChangesOnlyAtEdges) {
    band::Station keyed = bandprobe::station(0, 80, StationKind::OnOff);
    // Sixteen samples a symbol, so symbol centres and edges fall on whole samples.
    keyed.speed = band::sampleRateAt(bandprobe::kTunedHz) / 16;
    band::BandSampler sampler(quietScene({keyed}));
    const bandprobe::Capture heard = capture(sampler, bandprobe::shape(12000), 4, 0);
    int on = 0;
    int off = 0;
    for (size_t n = 8; n + 8 < heard.samples.size(); n += 16) {
        const double centre = std::abs(heard.samples[n]);
        ASSERT_TRUE(std::abs(centre - 10000.0) < 2.0 || centre < 2.0) << "sample " << n;
        (centre > 5000.0 ? on : off) += 1;
        // Away from the edges the key holds the symbol's value.
        ASSERT_NEAR(std::abs(heard.samples[n - 6]), centre, 2.0) << "sample " << n;
        ASSERT_NEAR(std::abs(heard.samples[n + 6]), centre, 2.0) << "sample " << n;
    }
    EXPECT_GT(on, 80);
    EXPECT_GT(off, 80);
}

// A parallel modem puts its power on its tones, each keyed (so each carries a share),
// and little between them.
TEST(MultiTone, putsItsPowerOnEachOfItsTones) {
    band::Station modem = bandprobe::station(kOffsetHz, 80, StationKind::MultiTone);
    modem.speed = 75;
    modem.toneOffsetsHz = {-861, -646, -388, -129, 129, 345, 603, 861};
    band::BandSampler sampler(quietScene({modem}));
    const Spectrum spectrum(capture(sampler, bandprobe::shape(), 40));
    const double binHz = band::sampleRateAt(bandprobe::kTunedHz) / 1024;
    const double all = spectrum.power(-5500, 5500);
    double onTones = 0.0;
    for (const double tone : modem.toneOffsetsHz) {
        const double centre = kOffsetHz + tone;
        EXPECT_NEAR(spectrum.peakOffsetHz(centre - 60, centre + 60), centre, 1.5 * binHz);
        const double power = spectrum.power(centre - 2 * binHz, centre + 2 * binHz);
        EXPECT_GT(power, 0.05 * all) << "tone " << tone;
        onTones += power;
    }
    // The rest is the keying's sidebands, close to the tones.
    EXPECT_GT(onTones, 0.6 * all);
}

} // namespace
