#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "driver/sim/signal_source.h"

namespace plnsim::test {

struct ScriptedStation {
    int32_t frequencyHz = 0;
    double levelDb = 0;
    std::string text; // keyed, a few characters per sampled block
};

// A band whose answers a test states: a station is heard at its level while it lies
// inside the IF band, and keys its text as the receiver samples blocks. Sample i of
// block b holds {b, i}, so a test can see which block went out.
class ScriptedBand : public SignalSource {
public:
    explicit ScriptedBand(std::vector<ScriptedStation> stations, double floorDb = 5,
                          size_t charsPerBlock = 1)
        : stations_(std::move(stations)), floorDb_(floorDb), charsPerBlock_(charsPerBlock) {}

    double sampleRateAt(int32_t tunedHz) const override { return band::sampleRateAt(tunedHz); }

    void nextBlock(const band::ReceiverShape& shape, std::span<TIQ, 1024> out) override {
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] = {static_cast<int16_t>(blocks), static_cast<int16_t>(i)};
        }
        ++blocks;
        shapes.push_back(shape);
        if (const ScriptedStation* station = heard(shape); station && !station->text.empty()) {
            for (size_t k = 0; k < charsPerBlock_; ++k) {
                const char c = station->text[keyedCount_++ % station->text.size()];
                keyed.push_back(c);
                untaken_.push_back(c);
            }
        }
    }

    double signalLevelDb(const band::ReceiverShape& shape) const override {
        const ScriptedStation* station = heard(shape);
        return (station != nullptr ? station->levelDb : floorDb_) - shape.attHfDb;
    }

    std::string takeDecodedText(const band::ReceiverShape&) override {
        return std::exchange(untaken_, {});
    }

    int blocks = 0;
    std::string keyed;                       // everything keyed so far
    std::vector<band::ReceiverShape> shapes; // the shape of every sampled block

private:
    const ScriptedStation* heard(const band::ReceiverShape& shape) const {
        const ScriptedStation* strongest = nullptr;
        for (const auto& station : stations_) {
            const int64_t offset = int64_t{station.frequencyHz} - shape.tunedHz;
            if (2 * (offset < 0 ? -offset : offset) <= shape.bandIfHz &&
                (strongest == nullptr || station.levelDb > strongest->levelDb)) {
                strongest = &station;
            }
        }
        return strongest;
    }

    std::vector<ScriptedStation> stations_;
    double floorDb_;
    size_t charsPerBlock_;
    size_t keyedCount_ = 0;
    std::string untaken_;
};

} // namespace plnsim::test
