/*
 * Makes a job's IQ samples by placing its station alone in a synthetic band scene, at the tuned
 * frequency plus the job's offset, with a noise floor derived from the job's SNR. The samples are
 * then drawn block by block through the receiver shape until the job's duration is filled.
 */
#include "tools/reference_builder/transmissions.h"

#include "tools/reference_builder/class_alphabet.h"

#include <array>
#include <cmath>

namespace reference_builder {

// The job rate is whatever the band gives at the tuned frequency.
float jobSampleRate() {
    return static_cast<float>(band::sampleRateAt(kTunedHz));
}

int32_t jobSampleCount() {
    // The float product is truncated to a whole sample count.
    return static_cast<int32_t>(jobSampleRate() * static_cast<float>(kJobDurationMs) / 1000.0f);
}

std::vector<recognition::TIQ> transmissionSamples(const TransmissionJob& job) {
    band::Station station = job.signal;
    station.frequencyHz = kTunedHz + static_cast<int32_t>(std::lround(job.offsetHz));
    station.levelDb = kStationLevelDb;
    band::Scene scene;
    scene.seed = job.seed;
    // The floor is given per kilohertz; the job's band holds three.
    scene.noiseFloorDb = kStationLevelDb - job.snrDb - 10.0 * std::log10(kJobBandHz / 1000.0);
    scene.stations = {station};
    band::BandSampler sampler(scene);
    band::ReceiverShape shape;
    shape.tunedHz = kTunedHz;
    shape.bandIfHz = kReceiverIfHz;
    std::vector<recognition::TIQ> samples;
    std::array<TIQ, 1024> block;
    const auto count = static_cast<size_t>(jobSampleCount());
    // Whole 1024-sample blocks are drawn, so the last block can overshoot the count; the resize
    // below trims it.
    while (samples.size() < count) {
        sampler.nextBlock(shape, block);
        for (const TIQ& s : block) {
            samples.push_back({s.Re, s.Im});
        }
    }
    samples.resize(count);
    return samples;
}

} // namespace reference_builder
