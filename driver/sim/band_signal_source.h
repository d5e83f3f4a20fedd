#pragma once

#include "driver/band/band.h"
#include "driver/sim/signal_source.h"

namespace plnsim {

// A receiver's ear on the synthetic band: each receiver samples the scene with its
// own sampler and its own time.
class BandSignalSource : public SignalSource {
public:
    explicit BandSignalSource(band::Scene scene) : sampler_(std::move(scene)) {}

    double sampleRateAt(int32_t tunedHz) const override { return band::sampleRateAt(tunedHz); }
    void nextBlock(const band::ReceiverShape& shape, std::span<TIQ, 1024> out) override {
        sampler_.nextBlock(shape, out);
    }
    double signalLevelDb(const band::ReceiverShape& shape) const override {
        return sampler_.signalLevelDb(shape);
    }
    std::string takeDecodedText(const band::ReceiverShape& shape) override {
        return sampler_.takeDecodedText(shape);
    }

private:
    band::BandSampler sampler_;
};

} // namespace plnsim
