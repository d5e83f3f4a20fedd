#pragma once

#include <memory>
#include <vector>

#include "platform/core/device.h"
#include "receiver_link/frame_encoder.h"

// The command frames written to one open device. A write stays pending until its
// frame has gone to the receiver, so each gets an overlapped record of its own that
// lives until the write is finished or the device's calls are cancelled.
namespace usbpellor {

class CommandWrites {
public:
    enum class Outcome {
        Pending,    // accepted: the only outcome that counts as sent
        DoneAtOnce, // completed within the call
        Refused,
    };

    Outcome write(platform::Handle device, const Frame& frame);
    // After the device's calls were cancelled: no record is in use any more.
    void forgetAll() { records_.clear(); }

private:
    std::vector<std::unique_ptr<platform::Overlapped>> records_;
};

} // namespace usbpellor
