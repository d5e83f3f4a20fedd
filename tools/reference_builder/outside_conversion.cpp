/*
 * Turns an outside program's mono audio into a job's complex samples. basebandOf keeps the band
 * and sideband asked for, and for AM adds a carrier. placeAudio scales the signal to a level by
 * its on-air power and moves it to its offset. addNoise then adds noise measured against that same
 * power, throughReceiverPassband applies the receiver's IF filter, and toJobSamples quantises the
 * result to 16-bit I/Q. OutsideAudio::jobSamples calls them in that order.
 */
#include "tools/reference_builder/outside_conversion.h"

#include "tools/reference_builder/class_alphabet.h"
#include "tools/reference_builder/outside_programs.h"
#include "tools/reference_builder/transmissions.h"

#include "driver/band/if_filter.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

namespace reference_builder {

namespace {

// A transform length that holds a job and the lead before it.
constexpr int kTransformLength = 32768;

// Where the audio first comes within 40 dB of its peak, less 10 ms.
size_t firstSound(const std::vector<float>& audio) {
    // The peak sets the threshold below; an all-zero recording has none and is rejected.
    float peak = 0;
    for (const float s : audio) {
        peak = std::max(peak, std::abs(s));
    }
    if (peak == 0) {
        throw std::runtime_error("the outside program made silence");
    }
    // 0.01 of the peak amplitude is 40 dB under it.
    const auto at = std::find_if(audio.begin(), audio.end(),
                                 [peak](float s) { return std::abs(s) > 0.01f * peak; });
    const auto sound = static_cast<size_t>(at - audio.begin());
    // Backs off kAudioRate/100 samples, clamped so that sound within the first 10 ms starts from
    // sample 0.
    return sound - std::min<size_t>(sound, static_cast<size_t>(kAudioRate / 100));
}

// The audio's spectrum cut to the band and the sideband asked for, back in time.
ComplexSamples basebandOf(const std::vector<float>& audio, const Placement& placement) {
    std::vector<fftwf_complex> buffer(kTransformLength);
    const size_t from = firstSound(audio);
    // Past the audio's end the buffer is zero-padded.
    for (int k = 0; k < kTransformLength; ++k) {
        const size_t at = from + static_cast<size_t>(k);
        buffer[static_cast<size_t>(k)][0] = at < audio.size() ? audio[at] : 0.0f;
        buffer[static_cast<size_t>(k)][1] = 0.0f;
    }
    fftwf_plan forward = fftwf_plan_dft_1d(kTransformLength, buffer.data(), buffer.data(),
                                           FFTW_FORWARD, FFTW_ESTIMATE);
    fftwf_execute(forward);
    fftwf_destroy_plan(forward);
    const double binHz = kAudioRate / kTransformLength;
    for (int k = 0; k < kTransformLength; ++k) {
        // The upper half of the bins holds negative frequencies; for example, k = 32767 is bin -1.
        const int signedBin = k < kTransformLength / 2 ? k : k - kTransformLength;
        const double hz = signedBin * binHz;
        const double audioHz = std::abs(hz);
        // The band is tested on the absolute frequency because real audio has a mirrored spectrum;
        // the sideband test below then picks the half.
        const bool inBand = audioHz >= placement.lowHz && audioHz <= placement.highHz;
        // Upper keeps positive frequencies, Lower keeps negative ones, and WithCarrier keeps both.
        const bool kept = inBand && (placement.sideband == Sideband::WithCarrier ||
                                     (placement.sideband == Sideband::Upper) == (hz > 0));
        // One sideband alone carries twice the amplitude of each half of the real audio.
        const float gain = !kept ? 0.0f : placement.sideband == Sideband::WithCarrier ? 1.0f : 2.0f;
        // FFTW's transforms are unnormalised, so the 1/N here lets the backward transform return
        // the original amplitude.
        buffer[static_cast<size_t>(k)][0] *= gain / kTransformLength;
        buffer[static_cast<size_t>(k)][1] *= gain / kTransformLength;
    }
    fftwf_plan backward = fftwf_plan_dft_1d(kTransformLength, buffer.data(), buffer.data(),
                                            FFTW_BACKWARD, FFTW_ESTIMATE);
    fftwf_execute(backward);
    fftwf_destroy_plan(backward);
    // Only a job's length is kept from the transform, which is why kTransformLength must hold a
    // job and the lead.
    ComplexSamples baseband(static_cast<size_t>(jobSampleCount()));
    for (size_t k = 0; k < baseband.size(); ++k) {
        baseband[k] = {buffer[k][0], buffer[k][1]};
    }
    if (placement.sideband == Sideband::WithCarrier) {
        // A carrier modulated 80 % deep at the audio's peak.
        double peak = 0;
        for (const auto& s : baseband) {
            peak = std::max(peak, std::abs(s.real()));
        }
        for (auto& s : baseband) {
            // Only the real part is used. The peak maps to 1.8, minus the peak to 0.2, and the
            // 1e-9 avoids dividing by zero.
            s = 1.0 + 0.8 * s.real() / std::max(peak, 1e-9);
        }
    }
    return baseband;
}

} // namespace

// The mean power of the samples where a 5 ms moving average is within 10 dB of its highest value.
// Keying gaps and pauses therefore do not dilute the level.
double onAirPower(const ComplexSamples& samples) {
    const auto window = static_cast<size_t>(kAudioRate / 200);
    // A run shorter than the window has no average and reports 0.
    if (samples.size() < window) {
        return 0;
    }
    std::vector<double> smoothed(samples.size() - window + 1);
    double sum = 0;
    for (size_t k = 0; k < samples.size(); ++k) {
        sum += std::norm(samples[k]);
        // The sample leaving the window is removed, so each step costs one add and one subtract.
        if (k >= window) {
            sum -= std::norm(samples[k - window]);
        }
        if (k + 1 >= window) {
            smoothed[k + 1 - window] = sum / static_cast<double>(window);
        }
    }
    const double peak = *std::max_element(smoothed.begin(), smoothed.end());
    double onAir = 0;
    size_t count = 0;
    for (size_t k = 0; k < smoothed.size(); ++k) {
        if (smoothed[k] >= 0.1 * peak) {
            // Each window's verdict is applied to the sample at its centre.
            onAir += std::norm(samples[k + window / 2]);
            ++count;
        }
    }
    return count == 0 ? 0 : onAir / static_cast<double>(count);
}

ComplexSamples placeAudio(const std::vector<float>& audio, const Placement& placement,
                          double offsetHz, double levelDb) {
    ComplexSamples samples = basebandOf(audio, placement);
    // The sideband's audio sits at plus or minus centreHz. For USB with centre 1500 and offset
    // 200, the shift is -1300 Hz, which moves the tone to +200.
    const double centreHz = placement.sideband == Sideband::Upper   ? placement.centreHz
                            : placement.sideband == Sideband::Lower ? -placement.centreHz
                                                                    : 0.0;
    const double level = kOutsideLevel * std::pow(10.0, levelDb / 20.0);
    // Sets the on-air RMS to the level; the tiny floor avoids dividing by zero for silence.
    const double gain = level / std::sqrt(std::max(onAirPower(samples), 1e-30));
    const double step = 2.0 * std::numbers::pi * (offsetHz - centreHz) / kAudioRate;
    for (size_t k = 0; k < samples.size(); ++k) {
        samples[k] *= gain * std::polar(1.0, step * static_cast<double>(k));
    }
    return samples;
}

void addNoise(ComplexSamples& samples, double bandwidthHz, double snrDb, uint64_t seed) {
    // White over the whole rate: the part in the signal's band is bandwidth / rate of it.
    const double noisePower =
        onAirPower(samples) * kAudioRate / bandwidthHz / std::pow(10.0, snrDb / 10.0);
    // A fixed seed makes each job's noise the same on every run.
    std::mt19937_64 generator(seed);
    // Each component carries half the power, so the complex noise has noisePower in all.
    std::normal_distribution<double> component(0.0, std::sqrt(noisePower / 2.0));
    for (auto& s : samples) {
        s += std::complex<double>(component(generator), component(generator));
    }
}

void throughReceiverPassband(ComplexSamples& samples) {
    // A filter made per call carries no state from one job to the next.
    band::IfFilter filter;
    filter.configure(kReceiverIfHz, kAudioRate);
    filter.process(samples);
}

std::vector<recognition::TIQ> toJobSamples(const ComplexSamples& samples) {
    // Clamped to plus or minus 32767, so -32768 is never produced; lround rounds halves away from
    // zero.
    const auto quantise = [](double v) {
        return static_cast<int16_t>(std::clamp(std::lround(v), -32767L, 32767L));
    };
    std::vector<recognition::TIQ> out;
    out.reserve(samples.size());
    for (const auto& s : samples) {
        out.push_back({quantise(s.real()), quantise(s.imag())});
    }
    return out;
}

} // namespace reference_builder
