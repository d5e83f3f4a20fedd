#pragma once

#include "recognition/recognition_records.h"

#include <complex>
#include <cstdint>
#include <vector>

// An outside program's audio turned into a job's complex samples as a receiver tuned near
// the transmission would hear it: the analytic signal of the audio (one sideband, or both
// around a carrier for AM), moved so that the signal's centre lies at the offset from the
// tuned frequency, at a fixed level while on the air, with white noise at a ratio measured
// in the signal's own bandwidth, all through the receiver's IF passband.
namespace reference_builder {

enum class Sideband {
    Upper,       // the audio's frequencies above the carrier
    Lower,       // mirrored below it
    WithCarrier, // both sidebands around a carrier (AM)
};

struct Placement {
    Sideband sideband = Sideband::Upper;
    double centreHz = 0; // audio frequency of the signal's centre (none for AM)
    double lowHz = 0;    // the audio band kept
    double highHz = 5512.5;
    double bandwidthHz = 0; // where the ratio is measured
};

using ComplexSamples = std::vector<std::complex<double>>;

// The job's samples of the audio placed `offsetHz` from the tuned frequency, leading
// silence skipped, `levelDb` under the level below while on the air; silence after the
// audio ends.
ComplexSamples placeAudio(const std::vector<float>& audio, const Placement& placement,
                          double offsetHz, double levelDb = 0);
// The mean power while on the air: where the power over 5 ms is within 10 dB of its peak.
double onAirPower(const ComplexSamples& samples);
// White complex Gaussian noise, `snrDb` under the on-air power in `bandwidthHz`.
void addNoise(ComplexSamples& samples, double bandwidthHz, double snrDb, uint64_t seed);
// The samples through the receiver's IF filter, as the band's jobs reach the library: the
// noise outside the receiver's passband never gets to it.
void throughReceiverPassband(ComplexSamples& samples);
std::vector<recognition::TIQ> toJobSamples(const ComplexSamples& samples);

// The strongest RMS while on the air, on the receiver's 16-bit scale: noise at 10 dB in a
// Morse signal's narrow band still leaves room to the full scale.
constexpr double kOutsideLevel = 1000;

} // namespace reference_builder
