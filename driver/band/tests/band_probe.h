#pragma once

#include <complex>
#include <string>
#include <vector>

#include "driver/band/band.h"

// What the band tests listen with: scenes built in a line, blocks captured as complex
// numbers, and the few spectral measurements the tests make on them.
namespace bandprobe {

inline constexpr int32_t kTunedHz = 10000000;

band::Station station(int32_t offsetHz, double levelDb, band::StationKind kind);
// A scene whose noise floor rounds away to nothing, so a station is measured alone.
band::Scene quietScene(std::vector<band::Station> stations, double noiseFloorDb = -40.0);
band::ReceiverShape shape(int32_t bandIfHz = 8000);

struct Capture {
    std::vector<std::complex<double>> samples;
    double sampleRate;
};

// Samples `blocks` blocks after letting the IF filter settle for `settleBlocks`.
Capture capture(band::BandSampler& sampler, const band::ReceiverShape& shape, int blocks,
                int settleBlocks = 2);
// Amplitude, in counts, of the tone at an offset from the tuned frequency.
double toneAmplitude(const Capture& capture, double offsetHz);
double meanPower(const Capture& capture);

// The averaged power spectrum of a capture (Hann-windowed, 1024 samples a spectrum).
class Spectrum {
public:
    explicit Spectrum(const Capture& capture);

    // Mean power per sample of what lies between two offsets from the tuned frequency.
    double power(double lowHz, double highHz) const;
    // The offset of the strongest bin between two offsets.
    double peakOffsetHz(double lowHz, double highHz) const;

private:
    double offsetOf(size_t bin) const;

    std::vector<double> bins_;
    double sampleRate_;
};

} // namespace bandprobe
