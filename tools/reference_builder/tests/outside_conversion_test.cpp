#include "tools/reference_builder/outside_conversion.h"
#include "tools/reference_builder/outside_programs.h"

#include "platform/core/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>

// An outside program's audio placed in a job: where a tone lands, the level while on the
// air, and the noise's ratio in the signal's own band.
namespace {

using namespace reference_builder;

std::vector<float> keyedTone(double hz, double onSeconds, double offSeconds) {
    std::vector<float> audio(static_cast<size_t>(3 * kAudioRate));
    const double period = onSeconds + offSeconds;
    for (size_t k = 0; k < audio.size(); ++k) {
        const double t = static_cast<double>(k) / kAudioRate;
        const bool on = offSeconds == 0 || std::fmod(t, period) < onSeconds;
        audio[k] = on ? static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * t)) : 0.0f;
    }
    return audio;
}

// The power of `samples` in [lo, hi] Hz, from their discrete Fourier transform at
// 1 Hz steps scaled to the transform's resolution.
double powerBetween(const ComplexSamples& samples, double lo, double hi) {
    const double n = static_cast<double>(samples.size());
    const double binHz = kAudioRate / n;
    double power = 0;
    for (double hz = lo; hz <= hi; hz += binHz) {
        std::complex<double> sum = 0;
        const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * hz / kAudioRate);
        std::complex<double> turn = 1;
        for (const auto& s : samples) {
            sum += s * turn;
            turn *= step;
        }
        power += std::norm(sum) / (n * n);
    }
    return power;
}

double loudestHz(const ComplexSamples& samples) {
    double best = 0;
    double bestPower = -1;
    for (double hz = -2500; hz <= 2500; hz += 10) {
        const double power = powerBetween(samples, hz, hz);
        if (power > bestPower) {
            bestPower = power;
            best = hz;
        }
    }
    return best;
}

TEST(OutsideConversion, aToneLandsAtTheOffsetOnEitherSideband) {
    struct Case {
        Sideband sideband;
        double toneHz;
        double centreHz;
        double offsetHz;
        double expectedHz;
    };
    for (const Case c :
         {Case{Sideband::Upper, 1000, 1000, 0, 0}, Case{Sideband::Upper, 1000, 1000, 600, 600},
          Case{Sideband::Upper, 1700, 1500, -900, -700},
          Case{Sideband::Lower, 1700, 1500, -900, -1100},
          Case{Sideband::Lower, 1000, 1000, 300, 300}}) {
        SCOPED_TRACE("tone " + std::to_string(c.toneHz) + " Hz to " + std::to_string(c.offsetHz));
        Placement placement;
        placement.sideband = c.sideband;
        placement.centreHz = c.centreHz;
        placement.bandwidthHz = 100;
        const ComplexSamples samples = placeAudio(keyedTone(c.toneHz, 1, 0), placement, c.offsetHz);
        EXPECT_NEAR(loudestHz(samples), c.expectedHz, 10);
        // One sideband: nothing left where the audio's other half would land.
        const double mirrorHz = c.sideband == Sideband::Upper ? c.offsetHz - c.centreHz - c.toneHz
                                                              : c.offsetHz + c.centreHz + c.toneHz;
        EXPECT_LT(powerBetween(samples, mirrorHz - 5, mirrorHz + 5),
                  1e-3 * powerBetween(samples, c.expectedHz - 5, c.expectedHz + 5));
    }
}

// A keyed tone is measured while it is on: half the time off does not halve its level.
TEST(OutsideConversion, theLevelIsThePowerWhileOnTheAir) {
    Placement placement;
    placement.centreHz = 700;
    placement.bandwidthHz = 100;
    for (const double levelDb : {0.0, -12.0}) {
        SCOPED_TRACE(std::to_string(levelDb) + " dB");
        const double power = kOutsideLevel * kOutsideLevel * std::pow(10.0, levelDb / 10.0);
        const ComplexSamples samples =
            placeAudio(keyedTone(700, 0.06, 0.06), placement, 0, levelDb);
        EXPECT_NEAR(onAirPower(samples), power, 0.05 * power);
        double mean = 0;
        for (const auto& s : samples) {
            mean += std::norm(s) / static_cast<double>(samples.size());
        }
        EXPECT_NEAR(mean, 0.5 * power, 0.1 * power);
    }
}

// The noise in the signal's own band is the ratio asked under the signal's power.
TEST(OutsideConversion, theNoiseInTheSignalsBandIsAtTheRatioAsked) {
    Placement placement;
    placement.centreHz = 1000;
    for (const double bandwidth : {100.0, 2700.0}) {
        for (const double snr : {10.0, 30.0}) {
            SCOPED_TRACE(std::to_string(bandwidth) + " Hz at " + std::to_string(snr) + " dB");
            placement.bandwidthHz = bandwidth;
            const ComplexSamples clean = placeAudio(keyedTone(1000, 1, 0), placement, 300);
            ComplexSamples noisy = clean;
            addNoise(noisy, bandwidth, snr, 7);
            ComplexSamples noise(clean.size());
            for (size_t k = 0; k < clean.size(); ++k) {
                noise[k] = noisy[k] - clean[k];
            }
            const double inBand = powerBetween(noise, 300 - bandwidth / 2, 300 + bandwidth / 2);
            // 100 Hz holds some 200 bins of the job: the noise's own spread is 0.3 dB.
            EXPECT_NEAR(10 * std::log10(onAirPower(clean) / inBand), snr, 1.0);
        }
    }
}

// The receiver's IF filter keeps the job's band and removes the noise beyond it, as it
// does for the band's jobs: white noise over the whole rate would sink a narrow signal.
TEST(OutsideConversion, theReceiverPassbandKeepsTheJobsBandAndCutsTheRest) {
    ComplexSamples noise(static_cast<size_t>(kAudioRate / 2), {1000.0, 0.0});
    addNoise(noise, kAudioRate, 0.0, 11);
    for (auto& s : noise) {
        s -= 1000.0;
    }
    ComplexSamples passed = noise;
    throughReceiverPassband(passed);
    for (const double centre : {-1000.0, 0.0, 1000.0}) {
        const double before = powerBetween(noise, centre - 100, centre + 100);
        EXPECT_NEAR(10 * std::log10(powerBetween(passed, centre - 100, centre + 100) / before), 0,
                    1.0)
            << centre << " Hz";
    }
    // Beyond the stop edge; the untapered transform's leakage bounds what is seen to -40 dB.
    for (const double centre : {-3500.0, 2500.0, 4500.0}) {
        const double before = powerBetween(noise, centre - 100, centre + 100);
        EXPECT_LT(10 * std::log10(powerBetween(passed, centre - 100, centre + 100) / before), -30)
            << centre << " Hz";
    }
}

TEST(OutsidePrograms, aMissingProgramIsNamedWithItsPackage) {
    const platform::testing::ScratchFolder folder("outside-programs-test");
    try {
        runProgram({"gen_packets-not-installed", "-o", "x.wav"}, folder.path());
        FAIL() << "no error for a missing program";
    } catch (const MissingProgram& error) {
        EXPECT_NE(std::string(error.what()).find("gen_packets-not-installed is not installed"),
                  std::string::npos)
            << error.what();
    }
    // A program that runs and fails is not taken as missing.
    EXPECT_THROW(runProgram({"false"}, folder.path()), std::runtime_error);
    EXPECT_NO_THROW(runProgram({"true"}, folder.path()));
}

} // namespace
