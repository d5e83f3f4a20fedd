#pragma once

#include <cstdint>

namespace usbpellor {

// How long the library waits at each of its steps. The defaults are the post's
// own; tests shorten them so that a scenario runs in a fraction of the time.
struct LinkTimings {
    uint32_t ioWaitMs = 1000;         // hThUSB waits again after this much quiet
    uint32_t watchdogMs = 1000;       // longest gap between the blocks of a running receiver
    uint32_t watcherPollMs = 40;      // hThOpCl compares the masks this often
    uint32_t watcherPauseMs = 400;    // hThOpCl rests this long after it opened receivers
    uint32_t switchOffSettleMs = 100; // between cancelling a device's calls and closing it
    uint32_t startSettleMs = 100;     // Start pauses this long before its frame goes out
    uint32_t reswitchOnMs = 1000;     // from a not-responding reset to the switch-on
    uint32_t identityWaitMs = 1000;   // longest wait for an identity the driver pends
};

} // namespace usbpellor
