#pragma once

#include <cstdint>
#include <mutex>

#include "platform/core/device.h"
#include "receiver_link/command_writes.h"
#include "receiver_link/data_ring.h"
#include "receiver_link/record_rings.h"
#include "receiver_link/reply_ring.h"

namespace usbpellor {

// What the library keeps of one receiver. Opening, switching and closing it, and
// hThUSB's handling of its signals, run under its lock; so do its timers' ids,
// which let a timer callback tell whether it is still the armed one.
struct ReceiverState {
    std::mutex lock;
    platform::Handle device = platform::kNullHandle; // open exactly while connected
    platform::Overlapped ownCall;                    // the identity call
    ReplyRing replies;
    DataRing data;
    CommandWrites writes;
    RecordRings records;     // hThUSB's only
    uint32_t watchdog = 0;   // the armed one-shot, 0 when none
    uint32_t reswitchOn = 0; // the pending switch-on after a not-responding reset
};

} // namespace usbpellor
