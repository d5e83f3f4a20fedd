#include <cmath>
#include <liquid/liquid.h>
#include <numbers>
#include <vector>

#include "driver/band/seeded_random.h"
#include "driver/band/signal_source.h"

namespace band {

namespace {

constexpr unsigned kPulsePointsPerSymbol = 32;
constexpr unsigned kPulseSpanSymbols = 4; // either side of the symbol's centre

// Phase keying with random symbols (drawn by symbol number from the seed, so the
// stream depends on band time alone), each a raised-cosine pulse: the waveform passes
// exactly through the constellation point at every symbol centre and keeps within
// (1 + roll-off) / 2 times the symbol rate either side of the carrier.
class PskSource final : public SignalSource {
public:
    PskSource(double baud, int order, double rolloff, uint64_t seed)
        : baud_(baud), order_(order == 4 ? 4 : 2), rolloff_(rolloff), seed_(seed),
          pulse_(2 * kPulsePointsPerSymbol * kPulseSpanSymbols + 1) {
        liquid_firdes_prototype(LIQUID_FIRFILT_RCOS, kPulsePointsPerSymbol, kPulseSpanSymbols,
                                static_cast<float>(rolloff_), 0.0f, pulse_.data());
        const float peak = pulse_[kPulsePointsPerSymbol * kPulseSpanSymbols];
        for (float& point : pulse_) {
            point /= peak;
        }
    }

    void render(std::span<std::complex<double>> out, double t0, double dt) override {
        constexpr auto span = static_cast<int64_t>(kPulseSpanSymbols);
        const auto first = static_cast<int64_t>(std::floor(t0 * baud_)) - span;
        const auto last =
            static_cast<int64_t>(std::floor((t0 + static_cast<double>(out.size()) * dt) * baud_)) +
            span;
        symbols_.clear();
        for (int64_t k = first; k <= last; ++k) {
            symbols_.push_back(symbolAt(k));
        }
        for (size_t n = 0; n < out.size(); ++n) {
            const double position = (t0 + n * dt) * baud_;
            const auto centre = static_cast<int64_t>(std::floor(position));
            std::complex<double> sum = 0.0;
            for (int64_t k = centre - span + 1; k <= centre + span; ++k) {
                sum += symbols_[static_cast<size_t>(k - first)] * pulseAt(position - k);
            }
            out[n] = sum;
        }
    }
    double strengthAt(double) const override { return 1.0; }
    FrequencySpan occupied() const override {
        const double halfWidth = baud_ * (1.0 + rolloff_) / 2.0;
        return {-halfWidth, halfWidth};
    }

private:
    std::complex<double> symbolAt(int64_t k) const {
        const uint64_t choice = bitsAt(seed_, RandomPurpose::Symbols, k) % order_;
        if (order_ == 2) {
            return choice == 0 ? 1.0 : -1.0;
        }
        return std::polar(1.0, std::numbers::pi / 4.0 + std::numbers::pi / 2.0 * choice);
    }

    // The pulse at `x` symbols from its centre, interpolated between table points.
    double pulseAt(double x) const {
        const double index = (x + kPulseSpanSymbols) * kPulsePointsPerSymbol;
        const auto below = static_cast<size_t>(index);
        if (below + 1 >= pulse_.size()) {
            return pulse_.back();
        }
        const double fraction = index - static_cast<double>(below);
        return pulse_[below] + fraction * (pulse_[below + 1] - pulse_[below]);
    }

    double baud_;
    uint64_t order_;
    double rolloff_;
    uint64_t seed_;
    std::vector<float> pulse_;
    std::vector<std::complex<double>> symbols_;
};

} // namespace

std::unique_ptr<SignalSource> makePskSource(double baud, int order, double rolloff, uint64_t seed) {
    return std::make_unique<PskSource>(baud, order, rolloff, seed);
}

} // namespace band
