/*
 * Times a data run's blocks as an anchor plus a block count at the sample rate. start resets both,
 * and changeRate re-anchors at the boundary of the last finished block, which is the anchor itself
 * when no block has finished.
 */
#include "driver/sim/data_schedule.h"

#include <cmath>

namespace plnsim {

void DataSchedule::start(SimTime now, double sampleRate) {
    running_ = true;
    anchor_ = now;
    sampleRate_ = sampleRate;
    done_ = 0;
}

void DataSchedule::changeRate(double sampleRate) {
    if (sampleRate == sampleRate_) {
        return;
    }
    anchor_ = blockTime(done_);
    sampleRate_ = sampleRate;
    done_ = 0;
}

SimTime DataSchedule::blockTime(uint64_t k) const {
    // At 2,048,000 samples a second, block 1 falls 500,000 ns after the anchor.
    const double ns = static_cast<double>(k) * kSamplesPerBlock * 1e9 / sampleRate_;
    return anchor_ + SimTime(std::llround(ns));
}

} // namespace plnsim
