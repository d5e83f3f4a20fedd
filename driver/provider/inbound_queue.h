#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "driver/wire.h"
#include "platform/core/device_provider.h"

namespace plndev {

// Reply frames and data blocks on their way from a receiver to the program, and
// the program's reads that wait for them. Not locked: its device guards it.
//
// A data announcement (a reply whose letter is C) is followed on the socket by its
// block. A data read binds, when it is issued, to the block of the latest
// announcement the program has read, and takes that block: a second data read for
// the same announcement finds none. Binding at issue keeps a read on the block its
// announcement named even when later announcements have arrived meanwhile.
//
// An announcement whose block never came is known as such when the next one arrives:
// a read bound to it then fails, so that it does not hold up the reads behind it.
class InboundQueue {
public:
    static constexpr size_t kReplyCapacity = 256;

    // False when the queue was full and dropped its oldest frame for this one.
    bool addReply(const Frame& frame);
    // Fills the block of the latest announcement received. A block that nothing
    // announced, or a second one for an announcement, has no reader and is dropped.
    void addBlock(std::span<const uint8_t> block);

    // kErrorIoPending, or kErrorBusy while another reply read waits.
    uint32_t addReplyRead(std::shared_ptr<platform::IoRequest> read);
    // kErrorIoPending, or kErrorInvalidParameter when no block is there to bind to.
    uint32_t addDataRead(std::shared_ptr<platform::IoRequest> read);

    struct Delivered {
        bool data = false;
        bool reply = false;
    };
    // Completes, in the order they were issued, the data reads whose blocks have
    // arrived, failing those whose blocks never will (kErrorInvalidParameter), then
    // the reply read when a frame waits. `data` tells of blocks handed over only.
    Delivered deliver();

    // Reply frames that no reply read has taken yet.
    bool holdsReplies() const { return !replies_.empty(); }
    // Drops the reads that the caller has cancelled.
    void forgetFinishedReads();
    // Every read still waiting, for failing them once the receiver is gone.
    std::vector<std::shared_ptr<platform::IoRequest>> takeReads();

private:
    struct BlockSlot {
        bool filled = false;
        bool orphaned = false; // the next announcement came first: no block will
        Block block{};
    };
    struct QueuedReply {
        Frame frame;
        std::shared_ptr<BlockSlot> slot; // set for an announcement only
    };
    struct DataRead {
        std::shared_ptr<platform::IoRequest> request;
        std::shared_ptr<const BlockSlot> slot;
    };

    bool replyReadWaits() const;

    std::deque<QueuedReply> replies_;
    std::shared_ptr<platform::IoRequest> replyRead_;
    std::deque<DataRead> dataReads_;
    std::shared_ptr<BlockSlot> latestAnnounced_; // takes the next block
    std::shared_ptr<BlockSlot> latestDelivered_; // the next data read's block
};

} // namespace plndev
