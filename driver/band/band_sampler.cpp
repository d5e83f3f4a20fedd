/*
 * Makes one receiver's blocks of I/Q samples from a scene. Each block is seeded Gaussian noise
 * plus the stations that fit the sampled band and reach the IF filter's stop edge, run through the
 * IF filter, scaled by the receiver's gains and saturated to 16 bits. Only nextBlock moves the
 * band time, by 1024 samples at the tuned frequency's rate, so signalLevelDb and takeDecodedText
 * describe the last block. Listening records what nextBlock last heard.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "common/receiver_ranges.h"
#include "driver/band/band.h"
#include "driver/band/if_filter.h"
#include "driver/band/seeded_random.h"
#include "driver/band/station_renderer.h"

namespace band {

namespace {

constexpr size_t kBlockSize = 1024;
constexpr double kFullScale = 32767.0;

// Clamping before rounding keeps the cast in range: 40000.6 gives 32767, and the negative side
// stops at -32767, never -32768.
int16_t saturated(double counts) {
    return static_cast<int16_t>(std::lround(std::clamp(counts, -kFullScale, kFullScale)));
}

// What the receiver listens to; a change of either means a decoder starts afresh.
struct Listening {
    int32_t tunedHz;
    int32_t bandIfHz;
    bool operator==(const Listening&) const = default;
};

// Spans are in Hz from the tuned frequency; at 11000 samples a second a station must lie wholly
// within -5500 to 5500 Hz.
bool isVisible(const FrequencySpan& span, double sampleRate) {
    // A station straddling the edge of what the receiver samples is left out whole: the
    // receiver's anti-alias filter takes most of it, and what it leaves would fold over.
    return span.lowHz >= -sampleRate / 2.0 && span.highHz <= sampleRate / 2.0;
}

} // namespace

struct BandSampler::State {
    explicit State(Scene sceneToPlay)
        : scene(std::move(sceneToPlay)), noise(scene.seed, RandomPurpose::NoiseFloor) {
        for (size_t index = 0; index < scene.stations.size(); ++index) {
            // Each station's random bits depend only on the seed and its place in the scene.
            stations.emplace_back(scene.stations[index], bitsAt(scene.seed, RandomPurpose::Station,
                                                                static_cast<int64_t>(index)));
        }
    }

    const StationRenderer* decodedStation(const ReceiverShape& shape) const;

    Scene scene;
    SeededRandom noise;
    std::vector<StationRenderer> stations;
    IfFilter ifFilter;
    // A level question may name another IF band than the running filter's; it gets its
    // own design so that it never restarts the running filter.
    IfFilter levelFilter;
    std::array<std::complex<double>, kBlockSize> samples{};
    double elapsed = 0.0;
    double lastBlockSeconds = 0.0;
    std::optional<Listening> heard;
    double heardSince = 0.0;
    double textTakenUpTo = 0.0;
};

// The nearest station wins among the visible ones that key text and have their centre within half
// the clamped IF band. On equal distance the earlier one in the scene stays, as only a strictly
// smaller distance replaces it.
const StationRenderer* BandSampler::State::decodedStation(const ReceiverShape& shape) const {
    const double sampleRate = sampleRateAt(shape.tunedHz);
    const double halfBand = plrm1::kSettingLimits.bandIF.clamped(shape.bandIfHz) / 2.0;
    const StationRenderer* nearest = nullptr;
    double nearestDistance = 0.0;
    for (const StationRenderer& station : stations) {
        const double distance = std::abs(station.centreOffsetHz(shape.tunedHz));
        if (station.keyedText() == nullptr || distance > halfBand ||
            !isVisible(station.occupiedAround(shape.tunedHz), sampleRate)) {
            continue;
        }
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = &station;
            nearestDistance = distance;
        }
    }
    return nearest;
}

BandSampler::BandSampler(Scene scene) : state_(std::make_unique<State>(std::move(scene))) {}

BandSampler::~BandSampler() = default;

void BandSampler::nextBlock(const ReceiverShape& shape, std::span<TIQ, 1024> out) {
    State& s = *state_;
    const double sampleRate = sampleRateAt(shape.tunedHz);
    const double dt = 1.0 / sampleRate;
    const Listening listening{shape.tunedHz, shape.bandIfHz};
    // heardSince marks the band time from which this tuning and IF band have been heard;
    // takeDecodedText passes it on.
    if (s.heard != listening) {
        s.heard = listening;
        s.heardSince = s.elapsed;
    }
    s.ifFilter.configure(shape.bandIfHz, sampleRate);

    // The floor is given per kilohertz; white noise over the sampled band holds
    // sampleRate / 1000 times that power, split between the two components.
    const double noiseSigma =
        std::sqrt(std::pow(10.0, s.scene.noiseFloorDb / 10.0) * sampleRate / 1000.0 / 2.0);
    // With a 12 dB floor at 11000 samples a second, sigma is sqrt(15.85 × 11 / 2), about 9.3 per
    // component.
    for (std::complex<double>& x : s.samples) {
        x = noiseSigma * s.noise.gaussianPair();
    }
    const double stopEdge = s.ifFilter.stopEdgeHz();
    for (StationRenderer& station : s.stations) {
        const FrequencySpan span = station.occupiedAround(shape.tunedHz);
        // Stations wholly beyond the filter's stop edge on either side are not rendered.
        if (!isVisible(span, sampleRate) || span.lowHz > stopEdge || span.highHz < -stopEdge) {
            continue;
        }
        station.addTo(s.samples, shape.tunedHz, s.elapsed, dt);
    }
    s.ifFilter.process(s.samples);

    // The gain in dB is amplLf − attHf − attIf: 20, 10 and 30 give −20 dB, a factor of 0.1.
    const double gain = std::pow(10.0, (shape.amplLfDb - shape.attHfDb - shape.attIfDb) / 20.0);
    for (size_t n = 0; n < kBlockSize; ++n) {
        out[n] = {saturated(s.samples[n].real() * gain), saturated(s.samples[n].imag() * gain)};
    }
    // 1024 samples at 11000 a second move band time on by about 0.093 s; signalLevelDb looks back
    // over just that span.
    s.lastBlockSeconds = static_cast<double>(kBlockSize) * dt;
    s.elapsed += s.lastBlockSeconds;
}

// Changes levelFilter through the State pointer even though the method is const.
double BandSampler::signalLevelDb(const ReceiverShape& shape) const {
    State& s = *state_;
    const double sampleRate = sampleRateAt(shape.tunedHz);
    s.levelFilter.configure(shape.bandIfHz, sampleRate);
    const double from = std::max(0.0, s.elapsed - s.lastBlockSeconds);
    const double noiseBandHz =
        std::min<double>(plrm1::kSettingLimits.bandIF.clamped(shape.bandIfHz), sampleRate);
    // The noise floor is counted over the IF band, capped at the sample rate: a 10 dB floor in
    // 3100 Hz gives 10 + 10·log10(3.1), about 14.9 dB.
    double strongest = s.scene.noiseFloorDb + 10.0 * std::log10(noiseBandHz / 1000.0);
    for (const StationRenderer& station : s.stations) {
        if (!isVisible(station.occupiedAround(shape.tunedHz), sampleRate)) {
            continue;
        }
        const double filterDb = s.levelFilter.gainDbAt(station.centreOffsetHz(shape.tunedHz));
        strongest = std::max(strongest, station.levelDbOver(from, s.elapsed) + filterDb);
    }
    // The IF attenuation is left out, so the level is taken before it.
    return strongest - shape.attHfDb + shape.amplLfDb;
}

std::string BandSampler::takeDecodedText(const ReceiverShape& shape) {
    State& s = *state_;
    std::string text;
    // Text comes only while the shape matches what nextBlock last heard. The taken mark moves to
    // now either way, so text keyed during a mismatched call is dropped.
    if (s.heard == Listening{shape.tunedHz, shape.bandIfHz}) {
        if (const StationRenderer* station = s.decodedStation(shape)) {
            text = station->keyedText()->completedBetween(s.textTakenUpTo, s.elapsed, s.heardSince);
        }
    }
    s.textTakenUpTo = s.elapsed;
    return text;
}

double BandSampler::elapsedSeconds() const {
    return state_->elapsed;
}

} // namespace band
