#pragma once

#include <cstdint>

// Knobs of the receivers' driver for tests, per receiver index (0 to 8). They hold
// for every open of that device, present and future, until changed. Programs that
// use them link the driver (libPlnDrv.so) directly.
namespace plndev::testing {

// How the driver answers a command frame write.
enum class WritePolicy {
    Pending,              // pending, completed once the frame went to the receiver
    CompleteAtOnce,       // completed within the call, the frame goes to the receiver
    FailInvalidParameter, // refused with error 87, the frame goes nowhere
    PendingForever,       // pending until cancelled or closed, the frame goes nowhere
};

void setWritePolicy(int device, WritePolicy policy);
WritePolicy writePolicy(int device);

// While held, the driver takes nothing off the receiver's socket, as when the whole
// process stood still: what the receiver sends meanwhile waits there.
void holdReceiving(int device, bool held);

// Reply frames dropped because the driver's queue of 256 was full, since the
// driver was loaded.
uint64_t droppedReplies(int device);

} // namespace plndev::testing
