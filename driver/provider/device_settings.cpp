/*
 * Keeps one DeviceSettings per receiver index in a function-local static array, built on first
 * use; tests set and read its atomic fields through the functions below.
 */
#include "driver/provider/device_settings.h"

#include <array>

#include "common/driver_control_codes.h"

namespace plndev {

DeviceSettings& deviceSettings(int index) {
    static std::array<DeviceSettings, kDeviceCount> settings;
    // at() throws std::out_of_range for an index outside 0 to kDeviceCount - 1.
    return settings.at(static_cast<size_t>(index));
}

namespace testing {

void setWritePolicy(int device, WritePolicy policy) {
    deviceSettings(device).writePolicy = policy;
}

WritePolicy writePolicy(int device) {
    return deviceSettings(device).writePolicy;
}

void holdReceiving(int device, bool held) {
    deviceSettings(device).receivingHeld = held;
}

uint64_t droppedReplies(int device) {
    return deviceSettings(device).droppedReplies;
}

} // namespace testing

} // namespace plndev
