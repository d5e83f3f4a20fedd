#pragma once

#include <atomic>
#include <cstdint>

#include "driver/provider/test_control.h"

// What tests set and read per receiver index (test_control.h), shared by every
// open of that device.
namespace plndev {

struct DeviceSettings {
    std::atomic<testing::WritePolicy> writePolicy{testing::WritePolicy::Pending};
    std::atomic<uint64_t> droppedReplies{0};
    std::atomic<bool> receivingHeld{false};
};

// index: 0 to kDeviceCount - 1.
DeviceSettings& deviceSettings(int index);

} // namespace plndev
