#include "driver/band/signal_source.h"
#include "driver/band/speech_audio.h"

namespace band {

namespace {

constexpr double kAmDepth = 0.8;

// Double-sideband amplitude modulation with its full carrier; the level is the carrier's.
class AmSource final : public SignalSource {
public:
    explicit AmSource(uint64_t seed) : audio_(seed) {}

    void render(std::span<std::complex<double>> out, double t0, double dt) override {
        audio_.render(out, t0, dt);
        for (std::complex<double>& x : out) {
            x = 1.0 + kAmDepth * x.real();
        }
    }
    double strengthAt(double) const override { return 1.0; }
    FrequencySpan occupied() const override {
        return {-SpeechAudio::kHighHz, SpeechAudio::kHighHz};
    }

private:
    SpeechAudio audio_;
};

// Single sideband with suppressed carrier: the audio's analytic signal above the
// carrier, or its mirror image below; the level is the peak envelope.
class SsbSource final : public SignalSource {
public:
    SsbSource(bool upper, uint64_t seed) : upper_(upper), audio_(seed) {}

    void render(std::span<std::complex<double>> out, double t0, double dt) override {
        audio_.render(out, t0, dt);
        if (!upper_) {
            for (std::complex<double>& x : out) {
                x = std::conj(x);
            }
        }
    }
    double strengthAt(double t) const override { return audio_.syllableAt(t); }
    FrequencySpan occupied() const override {
        if (upper_) {
            return {SpeechAudio::kLowHz, SpeechAudio::kHighHz};
        }
        return {-SpeechAudio::kHighHz, -SpeechAudio::kLowHz};
    }

private:
    bool upper_;
    SpeechAudio audio_;
};

} // namespace

std::unique_ptr<SignalSource> makeAmSource(uint64_t seed) {
    return std::make_unique<AmSource>(seed);
}

std::unique_ptr<SignalSource> makeSsbSource(bool upper, uint64_t seed) {
    return std::make_unique<SsbSource>(upper, seed);
}

} // namespace band
