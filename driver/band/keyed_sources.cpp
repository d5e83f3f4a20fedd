/*
 * Sources keyed by text, plus a plain carrier: each renders complex baseband samples at t0 + n·dt
 * and reports its envelope strength and the offsets it occupies. The Morse source uses its key
 * value directly as the amplitude, while the FSK source steers a unit phasor up or down by half
 * the shift. Both keyed sources expose the text their keying built, and the make functions hand
 * each one out behind SignalSource.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "driver/band/ita2_keying.h"
#include "driver/band/morse_keying.h"
#include "driver/band/signal_source.h"

namespace band {

namespace {

class CarrierSource final : public SignalSource {
public:
    // Time is ignored: an unmodulated carrier at the tuned frequency is the constant 1 and
    // occupies no width.
    void render(std::span<std::complex<double>> out, double, double) override {
        std::fill(out.begin(), out.end(), 1.0);
    }
    double strengthAt(double) const override { return 1.0; }
    FrequencySpan occupied() const override { return {0.0, 0.0}; }
};

class MorseSource final : public SignalSource {
public:
    MorseSource(std::string_view text, double wordsPerMinute)
        : keying_(text, wordsPerMinute), keyingWidthHz_(1.0 / keying_.edgeSeconds()) {}

    void render(std::span<std::complex<double>> out, double t0, double dt) override {
        for (size_t n = 0; n < out.size(); ++n) {
            // The key value is the envelope itself, so the carrier sits at zero offset and only
            // its smoothed edges spread it.
            out[n] = keying_.keyAt(t0 + n * dt);
        }
    }
    double strengthAt(double t) const override { return keying_.keyAt(t); }
    FrequencySpan occupied() const override { return {-keyingWidthHz_, keyingWidthHz_}; }
    const KeyedText* keyedText() const override { return &keying_.keyedText(); }

private:
    MorseKeying keying_;
    // An edge smoothed over τ seconds spreads the keying about 1/τ either side.
    double keyingWidthHz_;
};

// Continuous-phase frequency keying: the tone moves between mark (shift/2 above the
// centre) and space (below) without a phase step, as a teletype modulator keys it.
class FskSource final : public SignalSource {
public:
    FskSource(std::string_view text, double baud, double shiftHz)
        : keying_(text, baud), baud_(baud), shiftHz_(shiftHz) {}

    void render(std::span<std::complex<double>> out, double t0, double dt) override {
        // Half the shift per sample: shift 170 Hz at dt 1/8000 s gives π·170/8000 ≈ 0.067 rad, a
        // tone 85 Hz above the centre on mark and, conjugated, 85 Hz below on space.
        const double radiansPerSample = std::numbers::pi * shiftHz_ * dt;
        const std::complex<double> markStep = std::polar(1.0, radiansPerSample);
        const std::complex<double> spaceStep = std::conj(markStep);
        for (size_t n = 0; n < out.size(); ++n) {
            out[n] = phase_;
            // phase_ carries over between calls, so the tone stays continuous only when each block
            // starts where the previous one ended.
            phase_ *= keying_.markAt(t0 + n * dt) ? markStep : spaceStep;
        }
        // Renormalising once per block stops the many multiplications from drifting the magnitude
        // away from 1.
        phase_ /= std::abs(phase_);
    }
    double strengthAt(double) const override { return 1.0; }
    FrequencySpan occupied() const override {
        return {-shiftHz_ / 2.0 - baud_, shiftHz_ / 2.0 + baud_};
    }
    const KeyedText* keyedText() const override { return &keying_.keyedText(); }

private:
    Ita2Keying keying_;
    double baud_;
    double shiftHz_;
    std::complex<double> phase_ = 1.0;
};

} // namespace

std::unique_ptr<SignalSource> makeCarrierSource() {
    return std::make_unique<CarrierSource>();
}

std::unique_ptr<SignalSource> makeMorseSource(std::string_view text, double wordsPerMinute) {
    return std::make_unique<MorseSource>(text, wordsPerMinute);
}

std::unique_ptr<SignalSource> makeFskSource(std::string_view text, double baud, double shiftHz) {
    return std::make_unique<FskSource>(text, baud, shiftHz);
}

} // namespace band
