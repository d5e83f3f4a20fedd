#pragma once

#include <atomic>
#include <cstdint>

#include "common/receiver_codes.h"

// The library's receiver masks, bit i = receiver i. Every change is one atomic
// read-modify-write of one mask, so that the four threads touching them need no
// lock. An index outside 0 to 8 has no bit: such a receiver is neither wanted, nor
// connected, nor on.
namespace usbpellor {

inline constexpr uint32_t kAllReceivers = (1u << plrm1::kRpuCount) - 1;

constexpr uint32_t receiverBit(int32_t receiver) {
    return receiver >= 0 && receiver < plrm1::kRpuCount ? 1u << receiver : 0;
}

class ReceiverMask {
public:
    bool has(int32_t receiver) const { return (bits_.load() & receiverBit(receiver)) != 0; }
    // Answers whether the bit was set before.
    bool set(int32_t receiver) {
        return (bits_.fetch_or(receiverBit(receiver)) & receiverBit(receiver)) != 0;
    }
    void clear(int32_t receiver) { bits_.fetch_and(~receiverBit(receiver)); }
    uint32_t load() const { return bits_.load(); }
    void store(uint32_t bits) { bits_.store(bits); }

private:
    std::atomic<uint32_t> bits_{0};
};

struct ReceiverMasks {
    ReceiverMask wanted;          // command 1, replaced by command 137
    ReceiverMask connected;       // device open, one reply read outstanding
    ReceiverMask openFailed;      // its failed open was reported; cleared by a good open
    ReceiverMask on;              // its data run is started
    ReceiverMask levelReports;    // AGC 0 to 4: level replies are passed on
    ReceiverMask watchdogAllowed; // every receiver, once command 1 has started the threads
};

} // namespace usbpellor
