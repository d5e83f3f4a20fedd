#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/receiver_records.h"

// The receiver's scanner: the 100-entry scan list and the scan range it keeps, and
// where a scan stands. By 0 scans the stored list entries from ChanB to ChanE, any
// other By the range from FreqB to FreqE in steps of Step; either way it runs up
// or down and wraps around at the end until it is paused (Z, or a find).
namespace plnsim {

inline constexpr size_t kScanListSize = 100;

struct ScanStep {
    int32_t number = 0; // the list entry; 0 in a range scan
    int32_t frequency = 0;
    std::optional<TScanChannel> channel; // a list entry's settings apply too
    int32_t dwellMs = 0;
    int32_t threshold = 0;
};

class Scanner {
public:
    // Entries with an nIndex outside the list are not stored.
    void storeChannel(const TScanChannel& channel);
    void storeRange(const TScan_Range& range) { range_ = range; }

    // False, and the scan stays as it was, when there is nothing to scan: no stored
    // entry inside the receiver's tuning range between ChanB and ChanE, or a range
    // that is empty, runs backwards or has no step.
    bool start(const TScanStartParam& start);
    void pause() { active_ = false; }
    // Lets a paused scan run on, up or down, from where it stands; false when no
    // scan was ever started.
    bool resume(bool down);
    // One step on in the scan's direction.
    void step();

    bool active() const { return active_; }
    bool started() const { return started_; }
    bool findOn() const { return find_; }
    bool down() const { return down_; }
    bool byRange() const { return byRange_; }
    ScanStep current() const;

    const std::array<std::optional<TScanChannel>, kScanListSize>& channels() const {
        return channels_;
    }
    const std::optional<TScan_Range>& range() const { return range_; }

private:
    uint64_t stepCount() const;

    std::array<std::optional<TScanChannel>, kScanListSize> channels_{};
    std::optional<TScan_Range> range_;

    bool started_ = false;
    bool active_ = false;
    bool byRange_ = false;
    bool down_ = false;
    bool find_ = false;
    std::vector<TScanChannel> listSteps_;
    TScan_Range rangeSteps_{};
    uint64_t position_ = 0;
};

} // namespace plnsim
