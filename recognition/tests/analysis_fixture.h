#pragma once

#include "recognition/analysis_fields.h"
#include "recognition/reference_classes.h"
#include "recognition/self_wnd.h"

#include "driver/band/band.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

// A job's samples as the analysis thread hands them to the stages, with the running power
// figures it gathers while they come (1024 samples a call), and the service window's FFT
// engines. Signals come from the synthetic band.
namespace recognition::testing {

constexpr float kRate = 11025;
constexpr int32_t kJobSamples = 22039; // the longest job, 1999 ms at kRate

// The numbers of the built-in classes, as an alphabet file would give them.
inline ReferenceAlphabet builtInClasses() {
    ReferenceAlphabet a;
    a.ClassCW = 20;
    a.ClassNON = 21;
    a.ClassAM = 22;
    a.ClassSSB = 23;
    a.SsbBit = classBit(23);
    a.NonBit = classBit(21);
    return a;
}

class JobFixture {
public:
    JobFixture(std::vector<float> i, std::vector<float> q, int32_t band = 3000, float rate = kRate)
        : rawI_(std::move(i)), rawQ_(std::move(q)), power_(rawI_.size()) {
        task_.Frequency = 7000000;
        task_.Band = band;
        task_.SampleRate = rate;
        float last = 0;
        for (size_t k = 0; k < rawI_.size(); ++k) {
            last = 0.975f * last + 0.025f * (rawI_[k] * rawI_[k] + rawQ_[k] * rawQ_[k]);
            power_[k] = last;
            energy_ = std::max(energy_, last);
            callSum_ += last;
            if ((k + 1) % 1024 == 0 || k + 1 == rawI_.size()) {
                const size_t inCall = k % 1024 + 1;
                powerSum_ += callSum_ / static_cast<float>(inCall);
                callSum_ = 0;
                ++blockCount_;
            }
        }
        job_ = std::make_unique<JobSamples>(
            JobSamples{task_, rate, rawI_, rawQ_, power_, energy_, powerSum_, blockCount_});
        fields_ = std::make_unique<AnalysisFields>(*job_, result_, engines());
    }

    JobFixture(const JobFixture&) = delete;
    JobFixture& operator=(const JobFixture&) = delete;

    AnalysisFields& fields() { return *fields_; }
    TRecognTask& task() { return task_; }
    TRecognResult& result() { return result_; }
    TEJFFT& fft1024() { return service_.EJFFT1024; }
    // The job and engines as the analysis thread hands them to AnalyseJob.
    const JobSamples& samples() const { return *job_; }
    FftEngines engines() {
        return FftEngines{service_.EJFFT256, service_.EJFFT1024, service_.EJFFT128};
    }

private:
    std::vector<float> rawI_;
    std::vector<float> rawQ_;
    std::vector<float> power_;
    float energy_ = 0;
    float powerSum_ = 0;
    float callSum_ = 0;
    int32_t blockCount_ = 0;
    TRecognTask task_{};
    TRecognResult result_{};
    TFormServ service_{[](int32_t) {}}; // its engines, as every analysis uses them
    std::unique_ptr<JobSamples> job_;
    std::unique_ptr<AnalysisFields> fields_;
};

struct BandSignal {
    std::vector<float> i;
    std::vector<float> q;
};

// `count` samples of one station heard at `offsetHz` from the tuned frequency, over the
// band's noise floor (dB in 1 kHz; very low for a nearly clean signal).
inline BandSignal bandSignal(band::Station station, int32_t offsetHz, int32_t count,
                             double noiseFloorDb = -20, uint64_t seed = 7) {
    const int32_t tuned = 7000000;
    station.frequencyHz = tuned + offsetHz;
    band::Scene scene;
    scene.seed = seed;
    scene.noiseFloorDb = noiseFloorDb;
    scene.stations = {station};
    band::BandSampler sampler(scene);
    band::ReceiverShape shape;
    shape.tunedHz = tuned;
    BandSignal signal;
    std::array<::TIQ, 1024> block;
    while (signal.i.size() < static_cast<size_t>(count)) {
        sampler.nextBlock(shape, block);
        for (const ::TIQ& s : block) {
            signal.i.push_back(s.Re);
            signal.q.push_back(s.Im);
        }
    }
    signal.i.resize(static_cast<size_t>(count));
    signal.q.resize(static_cast<size_t>(count));
    return signal;
}

// The signal as a host hands it over: 16-bit samples, clipped.
inline std::vector<TIQ> samplesOf(const BandSignal& signal) {
    const auto clip = [](float v) {
        return static_cast<int16_t>(std::clamp(std::nearbyint(v), -32768.0f, 32767.0f));
    };
    std::vector<TIQ> samples(signal.i.size());
    for (size_t k = 0; k < samples.size(); ++k) {
        samples[k] = {clip(signal.i[k]), clip(signal.q[k])};
    }
    return samples;
}

inline band::Station station(band::StationKind kind, double levelDb = 80) {
    band::Station s;
    s.kind = kind;
    s.levelDb = levelDb;
    return s;
}

} // namespace recognition::testing
