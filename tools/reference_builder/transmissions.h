#pragma once

#include "recognition/recognition_records.h"

#include "driver/band/band.h"

#include <cstdint>
#include <vector>

// One job's samples of a transmission as the post's receiver hears it on the synthetic
// band: the station alone over the band's noise floor, tuned `offsetHz` below it.
namespace reference_builder {

struct TransmissionJob {
    band::Station signal;
    double offsetHz = 0; // of the station from the tuned frequency
    double snrDb = 30;   // station level over the noise in the job's band
    uint64_t seed = 1;   // the noise, the data and the audio
};

// Level of the station on the receiver's scale.
constexpr double kStationLevelDb = 70;

float jobSampleRate();
int32_t jobSampleCount();
std::vector<recognition::TIQ> transmissionSamples(const TransmissionJob& job);

} // namespace reference_builder
