/*
 * Runs and designs recursive filters built of second-order sections. process keeps each section's
 * two state values between calls, so successive blocks continue one signal. magnitudeAt multiplies
 * the sections' responses on the unit circle. Designs come from liquid-dsp's liquid_iirdes in
 * second-order-section form and are normalised to a0 = 1.
 */
#include "driver/band/biquad_cascade.h"

#include <cmath>
#include <liquid/liquid.h>
#include <numbers>
#include <stdexcept>

namespace band {

BiquadCascade::BiquadCascade(std::vector<Biquad> sections)
    : sections_(std::move(sections)), states_(sections_.size()) {}

void BiquadCascade::process(std::span<std::complex<double>> samples) {
    // Sample by sample through all sections: each section's recursion is a serial
    // chain, and running the sections side by side lets their chains overlap.
    for (std::complex<double>& x : samples) {
        std::complex<double> value = x;
        for (size_t s = 0; s < sections_.size(); ++s) {
            const Biquad& q = sections_[s];
            auto& [z1, z2] = states_[s];
            // Transposed direct form II: the output uses the old z1, then both state values are
            // updated from this input and output.
            const std::complex<double> y = q.b0 * value + z1;
            z1 = q.b1 * value - q.a1 * y + z2;
            z2 = q.b2 * value - q.a2 * y;
            value = y;
        }
        x = value;
    }
}

double BiquadCascade::magnitudeAt(double normalizedHz) const {
    // At normalizedHz 0, z1 = z2 = 1 and each section gives (b0 + b1 + b2) / (1 + a1 + a2), its DC
    // gain.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * normalizedHz);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> response = 1.0;
    for (const Biquad& q : sections_) {
        response *= (q.b0 + q.b1 * z1 + q.b2 * z2) / (1.0 + q.a1 * z1 + q.a2 * z2);
    }
    return std::abs(response);
}

namespace {

BiquadCascade designLowPass(liquid_iirdes_filtertype type, double cutoff, unsigned order,
                            double rippleDb, double stopDb) {
    // An odd order's first-order part takes a whole section: order 5 gives 3 sections, order 4
    // gives 2.
    const unsigned sectionCount = (order + 1) / 2;
    std::vector<float> b(3 * sectionCount);
    std::vector<float> a(3 * sectionCount);
    if (liquid_iirdes(type, LIQUID_IIRDES_LOWPASS, LIQUID_IIRDES_SOS, order,
                      static_cast<float>(cutoff), 0.0f, static_cast<float>(rippleDb),
                      static_cast<float>(stopDb), b.data(), a.data()) != 0) {
        throw std::invalid_argument("band: no low-pass design for this cut-off");
    }
    std::vector<Biquad> sections;
    for (unsigned s = 0; s < sectionCount; ++s) {
        // Dividing by each section's a0 meets Biquad's rule that a0 = 1.
        const double a0 = a[3 * s];
        sections.push_back({b[3 * s] / a0, b[3 * s + 1] / a0, b[3 * s + 2] / a0, a[3 * s + 1] / a0,
                            a[3 * s + 2] / a0});
    }
    return BiquadCascade(std::move(sections));
}

} // namespace

BiquadCascade ellipticLowPass(double cutoff, unsigned order, double rippleDb, double stopDb) {
    return designLowPass(LIQUID_IIRDES_ELLIP, cutoff, order, rippleDb, stopDb);
}

BiquadCascade butterworthLowPass(double cutoff, unsigned order) {
    // Butterworth has no ripple or stop-band specification; fixed values fill those arguments.
    return designLowPass(LIQUID_IIRDES_BUTTER, cutoff, order, 1.0, 60.0);
}

} // namespace band
