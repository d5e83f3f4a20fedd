/*
 * Binds the three procedures of jFFT.dll once for all tests and builds rounded complex test tones.
 */
#include "jfft/tests/jfft_library.h"

#include "platform/core/library_binding.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace jfft::testing {

const Library& library() {
    // Initialised on the first call only; if the binding throws, the static stays uninitialised
    // and the next call tries again.
    static const Library loaded = [] {
        Library procedures;
        const platform::LibraryBinding binding =
            platform::bindLibrary("jFFT.dll", {{kInitFFTName, procedures.initFFT},
                                               {kProcessFFTName, procedures.processFFT},
                                               {kProcessACFName, procedures.processACF}});
        if (!binding.bound()) {
            throw std::runtime_error(binding.errorLine);
        }
        return procedures;
    }();
    return loaded;
}

std::vector<TIQ> tone(double frequency, double rate, double amplitude, int count) {
    std::vector<TIQ> samples(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        const double phase = 2.0 * std::numbers::pi * frequency * n / rate;
        // The first member gets the cosine and the second the sine, so a frequency of rate / 16
        // repeats every 16 samples.
        samples[static_cast<size_t>(n)] = {
            static_cast<int16_t>(std::lround(amplitude * std::cos(phase))),
            static_cast<int16_t>(std::lround(amplitude * std::sin(phase)))};
    }
    return samples;
}

} // namespace jfft::testing
