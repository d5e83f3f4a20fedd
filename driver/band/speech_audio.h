#pragma once

#include <complex>
#include <cstdint>
#include <span>

#include "driver/band/biquad_cascade.h"
#include "driver/band/seeded_random.h"

namespace band {

// Speech-like audio for the voice stations: noise limited to 300-3000 Hz under a
// syllable envelope (about five syllables a second, some silent, with a pause at the
// end of most phrases). It is produced as an analytic signal (positive frequencies
// only), so an upper sideband is the signal itself, a lower sideband its conjugate,
// and the real audio its real part.
class SpeechAudio {
public:
    explicit SpeechAudio(uint64_t seed);

    // Audio at band times t0 + n dt, magnitude at most 1.
    void render(std::span<std::complex<double>> out, double t0, double dt);
    // The syllable envelope at band time t, 0 to 1.
    double syllableAt(double t) const;

    static constexpr double kLowHz = 300.0;
    static constexpr double kHighHz = 3000.0;

private:
    struct Syllable {
        double loudness; // 0 for a silent one
        double onset;    // where in its slot it starts and ends, 0 to 1
        double release;
    };
    Syllable syllableNumbered(int64_t number) const;
    // The syllable's loudness at `place` (0 to 1) through its slot.
    static double contour(const Syllable& syllable, double place);

    uint64_t seed_;
    SeededRandom excitation_;
    BiquadCascade shaping_;
    double shapedForDt_ = 0.0;
    double excitationScale_ = 0.0;
    std::complex<double> shift_ = 1.0;
};

} // namespace band
