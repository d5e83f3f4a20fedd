#pragma once

#include <array>
#include <complex>
#include <span>
#include <vector>

namespace band {

// One second-order section, a0 = 1.
struct Biquad {
    double b0, b1, b2, a1, a2;
};

// A recursive filter as a cascade of second-order sections, run in double precision on
// complex samples. The band's filters are designed in single precision, but their state
// runs in double: a narrow IF band puts poles within a thousandth of the unit circle,
// where single-precision state would add audible rounding noise.
class BiquadCascade {
public:
    // No sections: every sample passes unchanged.
    BiquadCascade() = default;
    explicit BiquadCascade(std::vector<Biquad> sections);

    void process(std::span<std::complex<double>> samples);
    // |H| at a frequency given as a fraction of the sample rate.
    double magnitudeAt(double normalizedHz) const;

private:
    std::vector<Biquad> sections_;
    std::vector<std::array<std::complex<double>, 2>> states_;
};

// Low-pass designs; `cutoff` is the pass-band edge as a fraction of the sample rate.
BiquadCascade ellipticLowPass(double cutoff, unsigned order, double rippleDb, double stopDb);
BiquadCascade butterworthLowPass(double cutoff, unsigned order);

} // namespace band
