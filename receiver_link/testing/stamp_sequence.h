#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The stamps of the blocks one receiver's messages carried, in the order the
// window got them. Each connection may lose what was in flight when it ended, so
// the stamps must run on without a gap only from one EV_CONNECT 1 to the next;
// across connections they must still rise, or a block was handed over twice.
namespace usbpellor::testing {

class StampSequence {
public:
    void onConnected();
    void onBlock(uint32_t stamp);
    // The window recognised a block as overtaken by its slot's refill and dropped it: the
    // next stamp may skip exactly the blocks so dropped, no more and no fewer.
    void onDropped();

    const std::vector<std::string>& faults() const { return faults_; }
    uint64_t blocks() const { return blocks_; }
    // Connections that delivered at least one block.
    uint64_t spansWithData() const { return spansWithData_; }
    uint64_t blocksInThisSpan() const { return blocksInSpan_; }
    uint64_t dropped() const { return dropped_; }

private:
    std::optional<uint32_t> last_;
    bool spanStarted_ = false;
    uint64_t blocks_ = 0;
    uint64_t blocksInSpan_ = 0;
    uint64_t spansWithData_ = 0;
    uint64_t dropped_ = 0;
    uint32_t droppedBeforeNext_ = 0;
    std::vector<std::string> faults_;
};

} // namespace usbpellor::testing
