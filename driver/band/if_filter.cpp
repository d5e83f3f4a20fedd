#include "driver/band/if_filter.h"

#include "common/receiver_ranges.h"

#include <algorithm>
#include <cmath>

namespace band {

namespace {

constexpr unsigned kOrder = 6;
constexpr double kRippleDb = 0.1;
// Above this fraction of the sample rate the IF band is wider than what the receiver
// delivers: nothing to cut.
constexpr double kWidestCutoff = 0.47;

} // namespace

void IfFilter::configure(int32_t bandIfHz, double sampleRate) {
    bandIfHz = plrm1::kSettingLimits.bandIF.clamped(bandIfHz);
    if (bandIfHz == bandIfHz_ && sampleRate == sampleRate_) {
        return;
    }
    bandIfHz_ = bandIfHz;
    sampleRate_ = sampleRate;
    const double cutoff = 0.5 * bandIfHz / sampleRate;
    if (cutoff >= kWidestCutoff) {
        filter_ = BiquadCascade();
        stopEdgeHz_ = sampleRate;
        return;
    }
    filter_ = ellipticLowPass(cutoff, kOrder, kRippleDb, kStopDb);
    // The elliptic stop band is equiripple: once down to the stop attenuation the
    // response stays there, so the first such frequency is the edge.
    const double stopMagnitude = std::pow(10.0, -(kStopDb - 0.5) / 20.0);
    double edge = cutoff;
    while (edge < 0.5 && filter_.magnitudeAt(edge) > stopMagnitude) {
        edge += cutoff / 256.0;
    }
    stopEdgeHz_ = edge * sampleRate;
}

double IfFilter::gainDbAt(double offsetHz) const {
    const double magnitude = filter_.magnitudeAt(offsetHz / sampleRate_);
    return 20.0 * std::log10(std::max(magnitude, 1e-9));
}

} // namespace band
