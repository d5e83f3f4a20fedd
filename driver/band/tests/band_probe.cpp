/*
 * Builds test scenes and receiver shapes around a fixed tuned frequency, pulls blocks from a
 * sampler into complex captures, and measures those captures. toneAmplitude correlates a capture
 * with one frequency, and meanPower averages its magnitude squared. Spectrum averages windowed
 * 1024-point transforms over the capture's whole segments and answers band-power and peak queries
 * by bin offset. Capture carries the samples together with their sample rate, which every
 * measurement needs to turn bins and phase steps into hertz.
 */
#include "band_probe.h"

#include <array>
#include <cmath>
#include <numbers>

namespace bandprobe {

namespace {

constexpr size_t kSpectrumSize = 1024;

} // namespace

band::Station station(int32_t offsetHz, double levelDb, band::StationKind kind) {
    band::Station station;
    station.frequencyHz = kTunedHz + offsetHz;
    station.levelDb = levelDb;
    station.kind = kind;
    return station;
}

band::Scene quietScene(std::vector<band::Station> stations, double noiseFloorDb) {
    band::Scene scene;
    // A fixed seed makes every run of a test hear the same random content.
    scene.seed = 7;
    scene.noiseFloorDb = noiseFloorDb;
    scene.stations = std::move(stations);
    return scene;
}

band::ReceiverShape shape(int32_t bandIfHz) {
    band::ReceiverShape shape;
    shape.tunedHz = kTunedHz;
    shape.bandIfHz = bandIfHz;
    return shape;
}

Capture capture(band::BandSampler& sampler, const band::ReceiverShape& shape, int blocks,
                int settleBlocks) {
    // The rate comes from sampleRateAt for the tuned frequency, and all later offsets in hertz
    // rest on it.
    Capture result{{}, band::sampleRateAt(shape.tunedHz)};
    std::array<TIQ, 1024> block{};
    // The settle blocks also pass through the sampler, so its filters run on, but only later
    // blocks are kept. For example, 3 blocks with 2 settling make 5 calls and keep 3072 samples.
    for (int b = 0; b < settleBlocks + blocks; ++b) {
        sampler.nextBlock(shape, block);
        if (b >= settleBlocks) {
            for (const TIQ& iq : block) {
                result.samples.emplace_back(iq.Re, iq.Im);
            }
        }
    }
    return result;
}

// Multiplying by a phasor turning at minus the offset moves a tone at that offset to 0 Hz, where
// it adds up coherently. The mean of the products is then the tone's amplitude, while other
// frequencies average towards zero.
double toneAmplitude(const Capture& capture, double offsetHz) {
    std::complex<double> sum = 0.0;
    const std::complex<double> step =
        std::polar(1.0, -2.0 * std::numbers::pi * offsetHz / capture.sampleRate);
    std::complex<double> rotation = 1.0;
    for (const std::complex<double>& x : capture.samples) {
        sum += x * rotation;
        rotation *= step;
    }
    return std::abs(sum) / static_cast<double>(capture.samples.size());
}

double meanPower(const Capture& capture) {
    double power = 0.0;
    for (const std::complex<double>& x : capture.samples) {
        power += std::norm(x);
    }
    return power / static_cast<double>(capture.samples.size());
}

Spectrum::Spectrum(const Capture& capture)
    : bins_(kSpectrumSize, 0.0), sampleRate_(capture.sampleRate) {
    std::vector<std::complex<double>> twiddle(kSpectrumSize);
    std::vector<double> window(kSpectrumSize);
    double windowPower = 0.0;
    // A Hann window. windowPower, the sum of its squared weights, is used later to undo the
    // window's effect on power.
    for (size_t n = 0; n < kSpectrumSize; ++n) {
        twiddle[n] = std::polar(1.0, -2.0 * std::numbers::pi * n / kSpectrumSize);
        window[n] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / kSpectrumSize);
        windowPower += window[n] * window[n];
    }
    // Samples that do not fill a whole segment are ignored, so a capture shorter than 1024 samples
    // leaves every bin at zero.
    const size_t segments = capture.samples.size() / kSpectrumSize;
    for (size_t segment = 0; segment < segments; ++segment) {
        const std::complex<double>* x = &capture.samples[segment * kSpectrumSize];
        for (size_t bin = 0; bin < kSpectrumSize; ++bin) {
            // The rotation puts 0 Hz at bin 512, with negative offsets below it; bin 0 holds k =
            // 512, the highest frequency.
            const size_t k = (bin + kSpectrumSize / 2) % kSpectrumSize;
            std::complex<double> sum = 0.0;
            for (size_t n = 0; n < kSpectrumSize; ++n) {
                // A direct transform with O(N²) work per segment; (k n) mod 1024 picks the
                // precomputed twiddle.
                sum += x[n] * window[n] * twiddle[(k * n) % kSpectrumSize];
            }
            // Dividing by windowPower and 1024 scales the bins so that, for white noise, they sum
            // to the mean power per sample. Dividing by segments averages the segments.
            bins_[bin] += std::norm(sum) / windowPower / kSpectrumSize / segments;
        }
    }
}

double Spectrum::offsetOf(size_t bin) const {
    // For example, at a rate of 48000, bin 600 lies at (600 - 512) × 48000/1024 = 4125 Hz.
    return (static_cast<double>(bin) - kSpectrumSize / 2.0) * sampleRate_ / kSpectrumSize;
}

double Spectrum::power(double lowHz, double highHz) const {
    double power = 0.0;
    for (size_t bin = 0; bin < bins_.size(); ++bin) {
        // Both limits are inclusive, so a bin exactly on either limit counts.
        if (offsetOf(bin) >= lowHz && offsetOf(bin) <= highHz) {
            power += bins_[bin];
        }
    }
    return power;
}

double Spectrum::peakOffsetHz(double lowHz, double highHz) const {
    // Starting below zero lets a bin of zero power be chosen; if no bin lies in the range, the
    // result is 0.
    double peak = -1.0;
    double peakOffset = 0.0;
    for (size_t bin = 0; bin < bins_.size(); ++bin) {
        if (offsetOf(bin) >= lowHz && offsetOf(bin) <= highHz && bins_[bin] > peak) {
            peak = bins_[bin];
            peakOffset = offsetOf(bin);
        }
    }
    return peakOffset;
}

} // namespace bandprobe
