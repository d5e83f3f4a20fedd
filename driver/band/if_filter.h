#pragma once

#include <complex>
#include <cstdint>
#include <span>

#include "driver/band/biquad_cascade.h"

namespace band {

// The receiver's IF band on the complex baseband: a low-pass of half the IF bandwidth
// either side of the tuned frequency. An elliptic section cascade, as sharp as a
// crystal filter at a fixed cost, whatever the bandwidth.
class IfFilter {
public:
    // Takes this bandwidth (clamped to 32 to 12000 Hz) at this sample rate; redesigns and
    // starts from rest only when either changes, so a steady receiver filters seamlessly.
    void configure(int32_t bandIfHz, double sampleRate);
    void process(std::span<std::complex<double>> samples) { filter_.process(samples); }

    // Gain in dB at an offset from the tuned frequency (0 across the pass band).
    double gainDbAt(double offsetHz) const;
    // Offset beyond which everything is at least the stop-band attenuation down: a
    // station wholly past it is not worth synthesising.
    double stopEdgeHz() const { return stopEdgeHz_; }

    static constexpr double kStopDb = 70.0;

private:
    int32_t bandIfHz_ = 0;
    double sampleRate_ = 0.0;
    BiquadCascade filter_;
    double stopEdgeHz_ = 0.0;
};

} // namespace band
