#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/receiver_records.h"
#include "driver/band/band.h"

// What a simulated receiver hears. The receiver model asks only this, so that its
// tests can script the band; the simulator plays the synthetic band through it.
namespace plnsim {

class SignalSource {
public:
    virtual ~SignalSource() = default;

    // Samples a second of the sub-band that contains the frequency.
    virtual double sampleRateAt(int32_t tunedHz) const = 0;
    // The next 1024 samples as the receiver, shaped so, hears them.
    virtual void nextBlock(const band::ReceiverShape& shape, std::span<TIQ, 1024> out) = 0;
    // Strongest signal inside the IF band before the IF attenuation, in dB.
    virtual double signalLevelDb(const band::ReceiverShape& shape) const = 0;
    // Characters keyed since the last call by the station the decoder is on.
    virtual std::string takeDecodedText(const band::ReceiverShape& shape) = 0;
};

} // namespace plnsim
