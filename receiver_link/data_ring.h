#pragma once

#include <array>
#include <cstdint>

#include "common/data_ring_slot.h"
#include "common/receiver_records.h"
#include "platform/core/device.h"

// A receiver's ring of 16 data blocks, handed to the workstation by address: a
// slot is filled again only 16 blocks later. A data announcement starts the read
// of its block into slot W; data ready then hands over, in order from R, the slots
// whose reads have finished. Each slot has its own overlapped record, so that a
// slot goes out on its own read's completion, never on the signal of another read.
// Each read gets the next block number, set in the slot before the read starts, so
// that the window can tell a block from the one that refilled its slot.
namespace usbpellor {

class DataRing {
public:
    enum class Start {
        Started,
        SlotBusy, // slot W still holds a block that was not handed over
        Refused,  // the driver did not take the read
    };

    // Keeps attIF with the block and reads the block from the device into slot W.
    Start startRead(platform::Handle device, int32_t attIF);

    // Calls handOver(block, number) for each slot from R whose read finished well, in order. Stops
    // at the first read still pending; a read that was cancelled or failed frees its
    // slot without a hand-over.
    template <class HandOver>
    void takeFinished(HandOver handOver);
    // The read of slot R has ended and waits to be taken.
    bool hasFinished() const {
        return slots_[read_].inFlight &&
               slots_[read_].overlapped.status.load() != platform::kStatusPending;
    }

private:
    struct Slot {
        plrm1::DataRingSlot data;
        platform::Overlapped overlapped;
        bool inFlight = false; // read accepted, slot not yet taken
    };

    static uint32_t following(uint32_t index) { return (index + 1) % plrm1::kDataRingSize; }

    std::array<Slot, plrm1::kDataRingSize> slots_{};
    uint32_t read_ = 0;  // R: the next slot to hand over
    uint32_t write_ = 0; // W: the next slot to read into
    uint32_t lastNumber_ = 0;
};

template <class HandOver>
void DataRing::takeFinished(HandOver handOver) {
    // The reads were started in ring order, so the slots in flight run on from R.
    while (slots_[read_].inFlight) {
        Slot& slot = slots_[read_];
        const uint32_t status = slot.overlapped.status.load();
        if (status == platform::kStatusPending) {
            return;
        }
        slot.inFlight = false;
        read_ = following(read_);
        if (status == platform::kStatusSuccess) {
            handOver(slot.data.block, slot.data.number.load(std::memory_order_relaxed));
        }
    }
}

} // namespace usbpellor
