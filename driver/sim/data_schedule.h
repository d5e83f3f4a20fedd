#pragma once

#include <cstdint>

#include "driver/sim/sim_time.h"

// When the blocks of a data run fall due. Block k of a run comes at
// start + k * 1024 / fs, computed from k every time, so that rounding never
// accumulates: after an hour the blocks are where the sample clock puts them.
namespace plnsim {

inline constexpr int32_t kSamplesPerBlock = 1024;

class DataSchedule {
public:
    void start(SimTime now, double sampleRate);
    void stop() { running_ = false; }
    bool running() const { return running_; }

    // The time of the next block (the schedule must be running).
    SimTime nextBlockTime() const { return blockTime(done_ + 1); }
    void blockDone() { ++done_; }
    // A retune into a sub-band with another rate: the next block is a block of the
    // new rate after the last block boundary.
    void changeRate(double sampleRate);
    double sampleRate() const { return sampleRate_; }

private:
    SimTime blockTime(uint64_t k) const;

    bool running_ = false;
    SimTime anchor_{0};
    double sampleRate_ = 0;
    uint64_t done_ = 0;
};

} // namespace plnsim
