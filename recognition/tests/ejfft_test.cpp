/*
 * Checks TEJFFT, a windowed FFT engine, against a long double DFT and through its settings. The
 * settings are size, amplitude count and window; SetSize, SetAmpSize and SetWindow keep them on
 * the engine, and the CalculateFFT forms read them. The amplitude output is centred on zero
 * frequency, and that count is rewritten at the next call that gives amplitudes. A size the engine
 * cannot take is handled in two ways: the float form raises a message box, and the other forms
 * throw std::invalid_argument. In both cases the engine and the outputs are left as they were. The
 * last test calls one engine from several threads at a time.
 */
#include "recognition/ejfft.h"

#include "platform/ui/message_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

namespace recognition {
namespace {

using Spectrum = std::vector<std::complex<long double>>;

// The windowed DFT in long double, with the window the engine documents.
Spectrum referenceDft(const std::vector<float>& re, const std::vector<float>& im,
                      TKindWindow kind) {
    const size_t n = re.size();
    // The window step is rounded through float, but the twiddle factors below keep full long
    // double.
    const long double d = static_cast<float>(2.0 * std::numbers::pi / static_cast<double>(n));
    std::vector<std::complex<long double>> turns(n);
    // These are the n roots e^(-2πik/n). Exponent r·f is reduced mod n, so n=8, r=3, f=5 uses
    // turns[7].
    for (size_t k = 0; k < n; ++k) {
        turns[k] = std::polar(1.0L, -2 * std::numbers::pi_v<long double> * k / n);
    }
    std::vector<std::complex<long double>> windowed(n);
    for (size_t r = 0; r < n; ++r) {
        const long double c = std::cos(d * r);
        // Indexing by kind takes wdNone to wdBlackman4 as positions 0 to 4 in that order. Each
        // window is divided by its leading term, so a constant keeps an amplitude of about 1 at
        // zero frequency.
        const long double weights[] = {
            1,
            (0.5L - 0.5L * c) * 2,
            (0.54L - 0.46L * c) / 0.54L,
            (0.42323L - 0.49755L * c + 0.07922L * std::cos(2 * d * r)) / 0.42L,
            (0.35875L - 0.48829L * c + 0.14128L * std::cos(2 * d * r) -
             0.01168L * std::cos(3 * d * r)) /
                0.36L,
        };
        windowed[r] = weights[kind] * std::complex<long double>(re[r], im[r]);
    }
    Spectrum out(n);
    // This is a direct O(n²) sum, which is about a million products per window at n=1024.
    for (size_t f = 0; f < n; ++f) {
        for (size_t r = 0; r < n; ++r) {
            out[f] += windowed[r] * turns[(r * f) % n];
        }
    }
    return out;
}

TEST(EJFFT, TransformsMatchALongDoubleDftForEverySizeAndWindow) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1000, 1000);
    // Sizes 1 and 2 cover the smallest transforms. Every size is a power of two, so none is
    // rounded.
    for (const int32_t n : {1, 2, 8, 128, 256, 1024}) {
        for (const TKindWindow kind : {wdNone, wdHanning, wdHamming, wdBlackman3, wdBlackman4}) {
            SCOPED_TRACE(std::to_string(n) + " points, window " + std::to_string(kind));
            std::vector<float> re(static_cast<size_t>(n)), im(re.size());
            for (size_t k = 0; k < re.size(); ++k) {
                re[k] = value(random);
                im[k] = value(random);
            }
            TEJFFT engine;
            engine.SetWindow(kind);
            std::vector<float> reOut(re.size()), imOut(re.size()), amp(re.size());
            // The argument order is real input, amplitudes, imaginary output, real output,
            // imaginary input.
            engine.CalculateFFT_f(n, re.data(), amp.data(), imOut.data(), reOut.data(), im.data());
            const Spectrum expected = referenceDft(re, im, kind);
            long double largest = 0;
            long double worst = 0;
            for (size_t f = 0; f < re.size(); ++f) {
                largest = std::max(largest, std::abs(expected[f]));
                worst = std::max(
                    worst, std::abs(expected[f] - std::complex<long double>(reOut[f], imOut[f])));
            }
            // One windowed point is 0 under every window that starts at 0.
            EXPECT_LE(worst, largest * 1e-5L);
            // The transform takes n as the engine's size.
            EXPECT_EQ(engine.Size(), n);
        }
    }
}

// size and ampSize are given to the engine; expected lists the leading amplitudes to compare.
struct CentringCase {
    int32_t size;
    int32_t ampSize;
    std::vector<float> expected; // amplitudes of a tone at frequency bin +1 and DC 2
};

TEST(EJFFT, AmplitudesAreCentredOnZeroFrequency) {
    // The input is 2 + e^(2πik/8): zero frequency sums to 16, which is 2 after dividing by 8, and
    // bin +1 gives 1. Five bins put zero frequency at index 2. A count of 0 or 9 means all eight
    // bins, with zero frequency at 4.
    const CentringCase cases[] = {
        {8, 5, {0, 0, 2, 1, 0}},
        {8, 0, {0, 0, 0, 0, 2, 1, 0, 0}},
        {8, 9, {0, 0, 0, 0, 2, 1, 0, 0}},
        {8, 8, {0, 0, 0, 0, 2, 1, 0, 0}},
    };
    for (const CentringCase& c : cases) {
        SCOPED_TRACE(c.ampSize);
        TEJFFT engine;
        engine.SetSize(c.size);
        engine.SetAmpSize(c.ampSize);
        // amp starts at -1 and is cut to the expected length, so only the entries the case names
        // are compared.
        std::vector<float> re(8), im(8), reOut(8), imOut(8), amp(8, -1);
        for (size_t k = 0; k < 8; ++k) {
            const double angle = 2 * std::numbers::pi * static_cast<double>(k) / 8;
            re[k] = static_cast<float>(2 + std::cos(angle));
            im[k] = static_cast<float>(std::sin(angle));
        }
        engine.CalculateFFT_f(8, re.data(), amp.data(), imOut.data(), reOut.data(), im.data());
        amp.resize(c.expected.size());
        for (size_t k = 0; k < amp.size(); ++k) {
            EXPECT_NEAR(amp[k], c.expected[k], 1e-6) << k;
        }
    }
}

// With 100 amplitudes, zero frequency sits at index 50.
TEST(EJFFT, AConstantHasItsWholeAmplitudeAtZeroFrequencyUnderEachWindow) {
    TEJFFT engine;
    engine.SetSize(256);
    engine.SetAmpSize(100);
    std::vector<float> ones(256, 1), zeros(256, 0), reOut(256), imOut(256), amp(100);
    engine.CalculateFFT_f(256, ones.data(), amp.data(), imOut.data(), reOut.data(), zeros.data());
    EXPECT_NEAR(amp[50], 1, 1e-6);
    EXPECT_NEAR(amp[49], 0, 1e-6);
    // The Hanning weight here is 1 - cos, whose DFT is n at zero frequency and n/2 at ±1. Dividing
    // by n gives 1 and 0.5, and the next bin out is 0.
    engine.SetWindow(wdHanning);
    engine.CalculateFFT_f(256, ones.data(), amp.data(), imOut.data(), reOut.data(), zeros.data());
    EXPECT_NEAR(amp[50], 1, 1e-6);
    EXPECT_NEAR(amp[49], 0.5, 1e-6);
    EXPECT_NEAR(amp[51], 0.5, 1e-6);
    EXPECT_NEAR(amp[52], 0, 1e-6);
}

// 1000 rounds down to 512, and 0 leaves the size unchanged.
TEST(EJFFT, SizesRoundDownToAPowerOfTwoAndTheWindowIsFilledOnlyOnAChange) {
    TEJFFT engine;
    engine.SetSize(1000);
    EXPECT_EQ(engine.Size(), 512);
    engine.SetSize(0);
    EXPECT_EQ(engine.Size(), 512);
    engine.SetSize(1);
    EXPECT_EQ(engine.Size(), 1);
    // windowFills counts window refills. Setting the window already in use adds none, so wdNone is
    // the window in use here.
    const int fills = engine.windowFills();
    engine.SetWindow(wdNone);
    EXPECT_EQ(engine.windowFills(), fills);
    engine.SetWindow(wdBlackman4);
    EXPECT_EQ(engine.windowFills(), fills + 1);
}

TEST(EJFFT, ASizeTheEngineCannotTakeRaisesItsBoxAndLeavesTheOutputs) {
    std::vector<ui::MessageBoxRequest> boxes;
    // The interceptor answers IDOK so no dialog waits. It is cleared after the loop, because the
    // lambda refers to the local vector.
    ui::setMessageBoxInterceptor([&](const ui::MessageBoxRequest& request) {
        boxes.push_back(request);
        return ui::IDOK;
    });
    TEJFFT engine;
    // The outputs start at 7, so any write by a rejected call would show.
    std::vector<float> in(1024, 1), reOut(1024, 7), imOut(1024, 7), amp(1024, 7);
    for (const int32_t n : {1000, 0, -8}) {
        engine.CalculateFFT_f(n, in.data(), amp.data(), imOut.data(), reOut.data(), in.data());
    }
    ui::setMessageBoxInterceptor({});
    // No SetSize call was made and every call was rejected, so the size stays at 1024.
    EXPECT_EQ(engine.Size(), 1024);
    EXPECT_EQ(reOut[0], 7);
    EXPECT_EQ(amp[0], 7);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "DU-1");
    // Masking with 0xF0 keeps the icon bits of the box flags.
    EXPECT_EQ(boxes[0].flags & 0xF0, ui::MB_ICONSTOP);
    EXPECT_EQ(boxes[0].owner, nullptr);
}

// AmpSize 0, or above Size, stands for Size and is rewritten to it by the next transform
// that gives amplitudes; a later, larger size keeps the rewritten count.
TEST(EJFFT, AnAmpSizeOfNoneOrAboveTheSizeBecomesTheSizeAtTheNextSpectrum) {
    for (const int32_t given : {0, 9}) {
        SCOPED_TRACE(given);
        TEJFFT engine;
        engine.SetSize(8);
        engine.SetAmpSize(given);
        EXPECT_EQ(engine.AmpSize(), given);
        std::vector<float> re(16, 1), im(16), reOut(16), imOut(16), amp(16, -1);
        // A null amplitude pointer gives no amplitudes and leaves AmpSize as given.
        engine.CalculateFFT_f(8, re.data(), nullptr, imOut.data(), reOut.data(), im.data());
        EXPECT_EQ(engine.AmpSize(), given);
        engine.CalculateFFT_f(8, re.data(), amp.data(), imOut.data(), reOut.data(), im.data());
        EXPECT_EQ(engine.AmpSize(), 8);
        // amp[8] still -1 shows that only the eight rewritten amplitudes were written.
        EXPECT_EQ(amp[8], -1);
        // The 16-point transform keeps the rewritten count of 8 rather than taking 16.
        engine.CalculateFFT_f(16, re.data(), amp.data(), imOut.data(), reOut.data(), im.data());
        EXPECT_EQ(engine.AmpSize(), 8);
        EXPECT_NEAR(amp[4], 1, 1e-6); // zero frequency in the middle of the eight bins
        EXPECT_EQ(amp[8], -1);
    }
}

// The forms on integer, real and interleaved inputs give what the float form gives on the
// same values.
TEST(EJFFT, TheIntegerRealAndInterleavedFormsTransformAsTheFloatForm) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> value(-30000, 30000);
    // Inputs within ±30000 are exact in float, so every form sees identical values and the outputs
    // can be compared with exact equality.
    const size_t n = 256;
    std::vector<int32_t> reInt(n), imInt(n), pairs(2 * n);
    std::vector<float> re(n), im(n), zeros(n);
    for (size_t k = 0; k < n; ++k) {
        reInt[k] = value(random);
        imInt[k] = value(random);
        pairs[2 * k] = reInt[k];
        pairs[2 * k + 1] = imInt[k];
        re[k] = static_cast<float>(reInt[k]);
        im[k] = static_cast<float>(imInt[k]);
    }
    struct Out {
        std::vector<float> re = std::vector<float>(n), im = std::vector<float>(n),
                           amp = std::vector<float>(100);
    };
    // Each form gets a fresh engine with the same window and amplitude count, so no earlier call's
    // state differs between them.
    const auto engine = [] {
        auto e = std::make_unique<TEJFFT>();
        e->SetWindow(wdHanning);
        e->SetAmpSize(100);
        return e;
    };
    Out complexFloat, realFloat, integer, interleaved, realOnly;
    engine()->CalculateFFT_f(256, re.data(), complexFloat.amp.data(), complexFloat.im.data(),
                             complexFloat.re.data(), im.data());
    engine()->CalculateFFT_f(256, re.data(), realFloat.amp.data(), realFloat.im.data(),
                             realFloat.re.data(), zeros.data());
    engine()->CalculateFFT(256, reInt.data(), integer.amp.data(), integer.im.data(),
                           integer.re.data(), imInt.data());
    // The interleaved form reads re from pairs and im from pairs + 1. This test gives the same
    // values as the float form would see.
    engine()->CalculateFFT_riri(256, pairs.data(), interleaved.amp.data(), interleaved.im.data(),
                                interleaved.re.data(), pairs.data() + 1);
    // The real-only form has no imaginary input, so it is compared with the float form given
    // all-zero imaginary parts.
    engine()->CalculateFFT_fr(256, re.data(), realOnly.amp.data(), realOnly.im.data(),
                              realOnly.re.data());
    for (const auto& [what, got, expected] :
         {std::tuple{"integer", &integer, &complexFloat},
          std::tuple{"interleaved", &interleaved, &complexFloat},
          std::tuple{"real", &realOnly, &realFloat}}) {
        EXPECT_EQ(got->re, expected->re) << what;
        EXPECT_EQ(got->im, expected->im) << what;
        EXPECT_EQ(got->amp, expected->amp) << what;
    }
}

// The forms the analysis does not call raise no box: a size they cannot take is thrown to
// their caller, with the engine and the outputs as they were.
TEST(EJFFT, TheOtherFormsThrowASizeTheyCannotTake) {
    std::vector<ui::MessageBoxRequest> boxes;
    ui::setMessageBoxInterceptor([&](const ui::MessageBoxRequest& request) {
        boxes.push_back(request);
        return ui::IDOK;
    });
    TEJFFT engine;
    // The integer buffer holds 2048 values, so 1024 interleaved pairs fit for the riri form.
    std::vector<int32_t> in(2048, 1);
    std::vector<float> inF(1024, 1), reOut(1024, 7), imOut(1024, 7), amp(1024, 7);
    for (const int32_t n : {1000, -8}) {
        SCOPED_TRACE(n);
        EXPECT_THROW(
            engine.CalculateFFT(n, in.data(), amp.data(), imOut.data(), reOut.data(), in.data()),
            std::invalid_argument);
        EXPECT_THROW(engine.CalculateFFT_fr(n, inF.data(), amp.data(), imOut.data(), reOut.data()),
                     std::invalid_argument);
        EXPECT_THROW(engine.CalculateFFT_riri(n, in.data(), amp.data(), imOut.data(), reOut.data(),
                                              in.data() + 1),
                     std::invalid_argument);
    }
    ui::setMessageBoxInterceptor({});
    EXPECT_TRUE(boxes.empty());
    // The thrown calls leave the size at 1024 and the outputs at 7, the same as the boxed calls
    // do.
    EXPECT_EQ(engine.Size(), 1024);
    EXPECT_EQ(reOut[0], 7);
    EXPECT_EQ(amp[0], 7);
}

TEST(EJFFT, ThreadsSharingAnEngineAtItsSizeGetTheSameSpectra) {
    TEJFFT engine;
    // The size is set before the threads start, and every call passes that same 1024, so no call
    // changes it.
    engine.SetSize(1024);
    engine.SetAmpSize(400);
    engine.SetWindow(wdHanning);
    std::vector<float> re(1024), im(1024);
    for (size_t k = 0; k < 1024; ++k) {
        re[k] = static_cast<float>(std::sin(0.3 * static_cast<double>(k)) * 1000);
        im[k] = static_cast<float>(std::cos(0.11 * static_cast<double>(k)) * 500);
    }
    std::vector<std::vector<float>> spectra(8, std::vector<float>(400));
    std::vector<std::thread> threads;
    for (auto& spectrum : spectra) {
        // Each thread writes only its own spectrum and its own real and imaginary outputs, across
        // 20 rounds. Only the input and the engine are shared.
        threads.emplace_back([&] {
            std::vector<float> reOut(1024), imOut(1024);
            for (int round = 0; round < 20; ++round) {
                engine.CalculateFFT_f(1024, re.data(), spectrum.data(), imOut.data(), reOut.data(),
                                      im.data());
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& spectrum : spectra) {
        // Any thread's calls disturbing another's would show as spectra that differ from the first
        // one.
        EXPECT_EQ(spectrum, spectra[0]);
    }
}

} // namespace
} // namespace recognition
