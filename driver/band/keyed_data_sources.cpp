#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "driver/band/random_keying.h"
#include "driver/band/signal_source.h"

namespace band {

namespace {

// A carrier keyed on and off by random data.
class OnOffSource final : public SignalSource {
public:
    OnOffSource(double baud, uint64_t seed)
        : keying_(baud, seed), keyingWidthHz_(1.0 / keying_.edgeSeconds()) {}

    void render(std::span<std::complex<double>> out, double t0, double dt) override {
        for (size_t n = 0; n < out.size(); ++n) {
            out[n] = keying_.keyAt(t0 + static_cast<double>(n) * dt);
        }
    }
    double strengthAt(double t) const override { return keying_.keyAt(t); }
    FrequencySpan occupied() const override { return {-keyingWidthHz_, keyingWidthHz_}; }

private:
    RandomKeying keying_;
    // A change smoothed over τ seconds spreads the keying about 1/τ either side.
    double keyingWidthHz_;
};

// A parallel modem: a tone at each offset, each keyed on and off by its own random
// data at the same rate. The tones' phases follow band time, and their sum is scaled
// so that all of them on together peak at 1.
class MultiToneSource final : public SignalSource {
public:
    MultiToneSource(std::vector<double> offsetsHz, double baud, uint64_t seed)
        : offsetsHz_(std::move(offsetsHz)),
          keying_(baud, seed, static_cast<int64_t>(offsetsHz_.size())),
          keyingWidthHz_(1.0 / keying_.edgeSeconds()) {}

    void render(std::span<std::complex<double>> out, double t0, double dt) override {
        const double scale = 1.0 / static_cast<double>(offsetsHz_.size());
        for (size_t n = 0; n < out.size(); ++n) {
            const double t = t0 + static_cast<double>(n) * dt;
            std::complex<double> sum = 0.0;
            for (size_t tone = 0; tone < offsetsHz_.size(); ++tone) {
                const double key = keying_.keyAt(t, static_cast<int64_t>(tone));
                if (key > 0.0) {
                    sum += key * std::polar(1.0, 2.0 * std::numbers::pi *
                                                     std::fmod(offsetsHz_[tone] * t, 1.0));
                }
            }
            out[n] = sum * scale;
        }
    }
    // The envelope's peak: the share of the tones keyed on.
    double strengthAt(double t) const override {
        double keys = 0.0;
        for (size_t tone = 0; tone < offsetsHz_.size(); ++tone) {
            keys += keying_.keyAt(t, static_cast<int64_t>(tone));
        }
        return keys / static_cast<double>(offsetsHz_.size());
    }
    FrequencySpan occupied() const override {
        const auto [low, high] = std::minmax_element(offsetsHz_.begin(), offsetsHz_.end());
        return {*low - keyingWidthHz_, *high + keyingWidthHz_};
    }

private:
    std::vector<double> offsetsHz_;
    RandomKeying keying_;
    double keyingWidthHz_;
};

} // namespace

std::unique_ptr<SignalSource> makeOnOffSource(double baud, uint64_t seed) {
    return std::make_unique<OnOffSource>(baud, seed);
}

std::unique_ptr<SignalSource> makeMultiToneSource(std::vector<double> offsetsHz, double baud,
                                                  uint64_t seed) {
    return std::make_unique<MultiToneSource>(std::move(offsetsHz), baud, seed);
}

} // namespace band
