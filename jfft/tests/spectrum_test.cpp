#include "jfft/tests/jfft_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <thread>

namespace jfft::testing {
namespace {

constexpr int kSize = 1024;
constexpr int kBins = 801;

struct Spectrum {
    std::vector<int32_t> bins = std::vector<int32_t>(kBins, -7);
    int32_t maximum = -7;
    int32_t position = -7;
};

Spectrum spectrumOf(const std::vector<TIQ>& samples, int size = kSize, int bins = kBins) {
    library().initFFT(kSize);
    Spectrum spectrum;
    library().processFFT(size, bins, samples.data(), spectrum.bins.data(), &spectrum.maximum,
                         &spectrum.position);
    return spectrum;
}

struct ToneCase {
    double offset; // Hz from the tuned frequency
    double amplitude;
};

// Bin k stands for the tuned frequency + (k - 400) * rate / 1024: the edges, both sides of
// the centre, between two bins, and a tone of a few steps that must still stand out.
TEST(JfftSpectrum, ATonePeaksAtItsBinAndEveryBinIsNonNegative) {
    for (const ToneCase& tone_ :
         {ToneCase{0.0, 32767.0}, ToneCase{1000.0, 32767.0}, ToneCase{-1000.0, 32767.0},
          ToneCase{1234.5, 20000.0}, ToneCase{-18750.0, 32767.0}, ToneCase{18750.0, 32767.0},
          ToneCase{-18700.0, 32767.0}, ToneCase{5000.0, 4.0}}) {
        SCOPED_TRACE(tone_.offset);
        const Spectrum spectrum = spectrumOf(tone(tone_.offset, kRate, tone_.amplitude, kSize));
        const int expected = 400 + static_cast<int>(std::lround(tone_.offset * kSize / kRate));
        EXPECT_EQ(spectrum.position, expected);
        EXPECT_EQ(spectrum.maximum, spectrum.bins[static_cast<size_t>(expected)]);
        EXPECT_EQ(spectrum.maximum, *std::ranges::max_element(spectrum.bins));
        EXPECT_GE(*std::ranges::min_element(spectrum.bins), 0);
        // Hann's coherent gain is one half: the peak is near amplitude * size / 2.
        EXPECT_GT(spectrum.maximum, tone_.amplitude * kSize / 2 * 0.4);
    }
}

// The largest value any input can give, all samples at the negative limit, stays positive.
TEST(JfftSpectrum, AFullScaleConstantStaysInsideInt32) {
    const Spectrum spectrum = spectrumOf(std::vector<TIQ>(kSize, TIQ{INT16_MIN, INT16_MIN}));
    EXPECT_EQ(spectrum.position, 400);
    EXPECT_NEAR(spectrum.maximum, 32768.0 * std::sqrt(2.0) * kSize / 2, 64.0);
}

TEST(JfftSpectrum, NoiseOnlyGivesModestNonNegativeBins) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> step(-100, 100);
    std::vector<TIQ> noise(kSize);
    for (TIQ& sample : noise) {
        sample = {static_cast<int16_t>(step(random)), static_cast<int16_t>(step(random))};
    }
    const Spectrum spectrum = spectrumOf(noise);
    EXPECT_GE(*std::ranges::min_element(spectrum.bins), 0);
    // A tone of the noise's own peak amplitude would give 51200.
    EXPECT_LT(spectrum.maximum, 12000);
    EXPECT_GT(spectrum.maximum, 0);
}

struct Refused {
    const char* what;
    int initSize; // made before the call; 0 for none
    int size;
    int bins;
};

// Refused calls write nothing: neither a bin nor the maximum and its position.
TEST(JfftSpectrum, RefusedArgumentsWriteNothing) {
    const std::vector<TIQ> samples = tone(1000.0, kRate, 1000.0, 4096);
    for (const Refused& refused :
         {Refused{"size never initialised", 0, 3000, kBins}, Refused{"size 0", 0, 0, 0},
          Refused{"negative size", -1024, -1024, kBins},
          Refused{"absurd size", 1 << 30, 1 << 30, kBins}, Refused{"no bins", 0, kSize, 0},
          Refused{"negative bins", 0, kSize, -801},
          Refused{"more bins than points", 0, kSize, kSize + 1}}) {
        SCOPED_TRACE(refused.what);
        library().initFFT(refused.initSize);
        const Spectrum spectrum = spectrumOf(samples, refused.size, refused.bins);
        EXPECT_EQ(spectrum.bins, std::vector<int32_t>(kBins, -7));
        EXPECT_EQ(spectrum.maximum, -7);
        EXPECT_EQ(spectrum.position, -7);
    }
}

// Channels on several threads make their plans at once and transform with them.
TEST(JfftSpectrum, ThreadsPlanAndTransformAtOnce) {
    std::vector<std::thread> threads;
    std::vector<int32_t> positions(4, -1);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &positions] {
            const int size = 256 << t;
            library().initFFT(size);
            const std::vector<TIQ> samples = tone(10.0 * kRate / size, kRate, 1000.0, size);
            std::vector<int32_t> bins(static_cast<size_t>(size));
            int32_t maximum = 0;
            library().processFFT(size, size, samples.data(), bins.data(), &maximum,
                                 &positions[static_cast<size_t>(t)]);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(positions[static_cast<size_t>(t)], (256 << t) / 2 + 10) << (256 << t);
    }
}

} // namespace
} // namespace jfft::testing
