#include "driver/band/station_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace band {

namespace {

// Points a level reading looks at across its interval: a Morse dot at 60 wpm (20 ms)
// still falls on one within a block of 93 ms.
constexpr int kLevelPoints = 16;

double decibels(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-6));
}

} // namespace

StationRenderer::StationRenderer(const Station& station, uint64_t stationSeed)
    : station_(station), amplitude_(std::pow(10.0, station.levelDb / 20.0)),
      source_(makeSignalSource(station, stationSeed)), fading_(station.fadingHz, stationSeed) {}

FrequencySpan StationRenderer::occupiedAround(int32_t tunedHz) const {
    const double offset = static_cast<double>(station_.frequencyHz) - tunedHz;
    const FrequencySpan span = source_->occupied();
    return {offset + span.lowHz, offset + span.highHz};
}

double StationRenderer::centreOffsetHz(int32_t tunedHz) const {
    const FrequencySpan span = occupiedAround(tunedHz);
    return (span.lowHz + span.highHz) / 2.0;
}

void StationRenderer::addTo(std::span<std::complex<double>> out, int32_t tunedHz, double t0,
                            double dt) {
    envelope_.resize(out.size());
    source_->render(envelope_, t0, dt);
    const double offset = static_cast<double>(station_.frequencyHz) - tunedHz;
    const std::complex<double> step = std::polar(1.0, 2.0 * std::numbers::pi * offset * dt);
    // Fading moves over seconds: a straight line across one block is exact enough and
    // spares eight sines per sample.
    const double count = static_cast<double>(out.size());
    const std::complex<double> gainStart = amplitude_ * fading_.gainAt(t0);
    const std::complex<double> gainSlope =
        (amplitude_ * fading_.gainAt(t0 + count * dt) - gainStart) / count;
    for (size_t n = 0; n < out.size(); ++n) {
        out[n] += (gainStart + gainSlope * static_cast<double>(n)) * envelope_[n] * carrier_;
        carrier_ *= step;
    }
    carrier_ /= std::abs(carrier_);
}

double StationRenderer::levelDbOver(double from, double to) const {
    double peak = 0.0;
    for (int point = 0; point < kLevelPoints; ++point) {
        const double t = from + (to - from) * point / (kLevelPoints - 1);
        peak = std::max(peak, source_->strengthAt(t) * std::abs(fading_.gainAt(t)));
    }
    return station_.levelDb + decibels(peak);
}

} // namespace band
