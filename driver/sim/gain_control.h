#pragma once

#include <cstdint>

#include "common/receiver_records.h"

// The IF attenuation in force for each block. AGC 0 is manual: the stored AttIF,
// limited to the attenuator's 0 to 120 dB. AGC 1 to 6 are automatic: the
// attenuation holds the signal after the IF near 30 dB + ThrAGC; it rises at once
// on a stronger signal and falls back at 120, 24, 12, 6, 3 or 1 dB a block
// (AGC 1 fastest, 6 slowest).
namespace plnsim {

inline constexpr int32_t kAttenuatorMaxDb = 120;
inline constexpr int32_t kAgcTargetDb = 30;

class GainControl {
public:
    // The attenuation for the next block, given the signal level before the IF.
    int32_t nextAttenuation(const TPlrM1State& state, double signalLevelDb);
    // The attenuation of the last block (0 before the first).
    int32_t current() const { return current_; }

private:
    int32_t current_ = 0;
};

} // namespace plnsim
