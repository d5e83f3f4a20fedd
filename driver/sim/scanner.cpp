/*
 * Holds the scan list and the scan range, and tracks where a scan stands. start checks its
 * parameters, copies the steps to run and sets the position; step moves the position on with
 * wraparound, and current turns the position into a frequency and dwell settings. A start that
 * fails leaves the previous scan untouched.
 */
#include "driver/sim/scanner.h"

#include <algorithm>

#include "common/receiver_ranges.h"

namespace plnsim {

namespace {

// A frequency counts as tunable when the frequency reply range contains it.
bool tunable(int32_t hz) {
    return plrm1::kFrequencyReplyRange.contains(hz);
}

} // namespace

// A stored entry replaces any earlier entry at the same index.
void Scanner::storeChannel(const TScanChannel& channel) {
    if (channel.nIndex >= 0 && static_cast<size_t>(channel.nIndex) < kScanListSize) {
        channels_[static_cast<size_t>(channel.nIndex)] = channel;
    }
}

bool Scanner::start(const TScanStartParam& start) {
    std::vector<TScanChannel> steps;
    TScan_Range range{};
    if (start.By == 0) {
        // ChanB and ChanE may come in either order and are clamped to 0..99; empty or untunable
        // entries are skipped. ChanB 5 with ChanE 2 scans entries 2 to 5.
        const auto [first, last] = std::minmax(start.ChanB, start.ChanE);
        for (int32_t i = std::max(first, 0); i <= std::min<int32_t>(last, kScanListSize - 1); ++i) {
            const auto& entry = channels_[static_cast<size_t>(i)];
            if (entry && tunable(entry->Freq)) {
                steps.push_back(*entry);
            }
        }
        if (steps.empty()) {
            return false;
        }
    } else {
        if (!range_ || !tunable(range_->FreqB) || !tunable(range_->FreqE) ||
            range_->FreqB > range_->FreqE || range_->Step <= 0) {
            return false;
        }
        range = *range_;
    }
    // State changes only after every check has passed.
    started_ = true;
    active_ = true;
    byRange_ = start.By != 0;
    down_ = start.Down != 0;
    find_ = start.Find != 0;
    // The steps are a copy, so a later storeChannel does not change a running list scan.
    listSteps_ = std::move(steps);
    rangeSteps_ = range;
    // A downward scan starts at the last step.
    position_ = down_ ? stepCount() - 1 : 0;
    return true;
}

bool Scanner::resume(bool down) {
    if (!started_) {
        return false;
    }
    down_ = down;
    active_ = true;
    return true;
}

void Scanner::step() {
    const uint64_t count = stepCount();
    // The position wraps at both ends: down from 0 goes to count - 1, and up from count - 1 goes
    // to 0.
    position_ = down_ ? (position_ + count - 1) % count : (position_ + 1) % count;
}

ScanStep Scanner::current() const {
    if (byRange_) {
        // The offset is computed in 64 bits. With FreqB 1000000, Step 5000 and position 3, the
        // frequency is 1015000.
        const auto offset = static_cast<int64_t>(position_) * rangeSteps_.Step;
        return {0, static_cast<int32_t>(rangeSteps_.FreqB + offset), std::nullopt,
                rangeSteps_.TimeStop, rangeSteps_.ThrFind};
    }
    const TScanChannel& entry = listSteps_[position_];
    return {entry.nIndex, entry.Freq, entry, entry.TimeStop, entry.ThrFind};
}

uint64_t Scanner::stepCount() const {
    if (byRange_) {
        // Counts the steps that fit from FreqB up to FreqE. With FreqB 1000000, FreqE 1012000 and
        // Step 5000, the count is 12000/5000 + 1 = 3, so the last frequency is 1010000.
        return static_cast<uint64_t>(rangeSteps_.FreqE - rangeSteps_.FreqB) / rangeSteps_.Step + 1;
    }
    return listSteps_.size();
}

} // namespace plnsim
