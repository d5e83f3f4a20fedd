/*
 * last_ persists across connections, while onConnected resets only the span state. Rising order is
 * therefore checked across every block, but gaps are checked only inside a span. Blocks dropped
 * since the previous block excuse exactly that many missing stamps.
 */
#include "receiver_link/testing/stamp_sequence.h"

namespace usbpellor::testing {

void StampSequence::onConnected() {
    spanStarted_ = false;
    blocksInSpan_ = 0;
}

void StampSequence::onBlock(uint32_t stamp) {
    ++blocks_;
    ++blocksInSpan_;
    const bool firstOfSpan = !spanStarted_;
    if (firstOfSpan) {
        spanStarted_ = true;
        ++spansWithData_;
    }
    if (last_) {
        const std::string where =
            " after " + std::to_string(*last_) + " (block " + std::to_string(blocks_) + ")";
        if (stamp <= *last_) {
            faults_.push_back((stamp == *last_ ? "doubled " : "reordered or stale ") +
                              std::to_string(stamp) + where);
        } else if (!firstOfSpan && stamp - *last_ - 1 != droppedBeforeNext_) {
            faults_.push_back("lost " + std::to_string(stamp - *last_ - 1) + " before " +
                              std::to_string(stamp) + where + ", " +
                              std::to_string(droppedBeforeNext_) + " dropped as overtaken");
        }
    }
    // Reset after every block, the first of a span included, so drops before one block never
    // excuse a gap before a later one.
    droppedBeforeNext_ = 0;
    last_ = stamp;
}

void StampSequence::onDropped() {
    ++dropped_;
    ++droppedBeforeNext_;
}

} // namespace usbpellor::testing
