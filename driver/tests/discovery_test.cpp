#include <array>
#include <cstdlib>
#include <gtest/gtest.h>

#include "common/driver_control_codes.h"
#include "driver/scripted/scripted_receiver.h"
#include "platform/core/device.h"
#include "platform/core/event.h"
#include "platform/core/testing/scratch_folder.h"

using namespace platform;

namespace plndev {

// This program does not link the driver: the core finds it among the installed
// drivers beside the program the first time a receiver's device is opened.
TEST(DriverDiscovery, TheCoreLoadsTheInstalledDriverForAReceiversDevice) {
    const platform::testing::ScratchFolder folder("plndev-test");
    setenv("PLNDEV_DIR", folder.string().c_str(), 1);
    ScriptedReceiver rx(folder.path(), 0, 803);
    const Handle device = createFile(std::string(kDeviceNamePrefix) + "0", kGenericAll, 0,
                                     kCreateAlways, kFileFlagOverlapped);
    ASSERT_NE(device, kInvalidHandleValue) << "error " << lastError();
    std::array<Handle, 4> events{};
    for (auto& event : events) {
        event = createEvent(true, false);
    }
    uint32_t identity = 0;
    Overlapped overlapped;
    EXPECT_TRUE(deviceIoControl(device, kAttachEvents, events.data(), sizeof(events), &identity,
                                sizeof(identity), nullptr, &overlapped));
    EXPECT_EQ(identity, 803u);
    closeHandle(device);
    for (Handle event : events) {
        closeHandle(event);
    }
}

} // namespace plndev
