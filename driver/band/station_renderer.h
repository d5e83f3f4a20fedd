#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "driver/band/band.h"
#include "driver/band/fading.h"
#include "driver/band/signal_source.h"

namespace band {

// One station of the scene as a receiver hears it: its signal at its level, faded,
// on a carrier at its offset from the tuned frequency. The carrier's phase runs on
// from block to block.
class StationRenderer {
public:
    StationRenderer(const Station& station, uint64_t stationSeed);

    // What the station occupies, as offsets from a tuned frequency.
    FrequencySpan occupiedAround(int32_t tunedHz) const;
    // The middle of what it occupies, as an offset from a tuned frequency.
    double centreOffsetHz(int32_t tunedHz) const;

    // Adds the station's samples for band times t0 + n dt, in counts at no attenuation.
    void addTo(std::span<std::complex<double>> out, int32_t tunedHz, double t0, double dt);
    // The station's level over band times [from, to] as a peak-reading meter shows it:
    // its level, its keying or syllables and its fading.
    double levelDbOver(double from, double to) const;
    const KeyedText* keyedText() const { return source_->keyedText(); }

private:
    Station station_;
    double amplitude_;
    std::unique_ptr<SignalSource> source_;
    Fading fading_;
    std::complex<double> carrier_ = 1.0;
    std::vector<std::complex<double>> envelope_;
};

} // namespace band
