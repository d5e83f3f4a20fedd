#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>
#include <vector>

#include "common/driver_control_codes.h"
#include "driver/scripted/scripted_receiver.h"
#include "platform/core/device.h"
#include "platform/core/event.h"
#include "platform/core/testing/scratch_folder.h"

namespace plndev {

// One overlapped call as the program makes it, with its own record, event and
// buffer (filled with 0xEE, so that an untouched buffer shows).
struct Call {
    explicit Call(size_t outputSize);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    // The call's answer at issue: pending, done at once, or refused with error.
    bool isPending() const { return !returned && error == platform::kErrorIoPending; }
    bool waitDone(); // true once it completed, failed or was cancelled
    bool succeeded() const;
    uint32_t failure() const { return overlapped.error; }
    Frame frame() const;
    Block block() const;
    bool untouched() const;

    platform::Overlapped overlapped;
    std::vector<uint8_t> buffer;
    bool returned = false;
    uint32_t error = platform::kErrorSuccess;
};

// A scratch folder for the receivers' sockets (PLNDEV_DIR), a scripted receiver on PlnDev0, and
// the program's side: devices opened through the core and the four events.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    platform::Handle open(int index = 0);
    // Opens and hands over the four events; fails the test when that fails.
    platform::Handle openAttached(int index = 0);

    Call& attach(platform::Handle device, std::span<const platform::Handle> events,
                 uint32_t outputSize = 4);
    Call& readReply(platform::Handle device);
    Call& readData(platform::Handle device);
    Call& write(platform::Handle device, std::string_view text);
    // A reply read that takes the next frame the receiver sent: waits for it and for
    // reply ready, and resets reply ready.
    Frame nextReply(platform::Handle device);

    bool signalled(platform::Handle event, std::chrono::milliseconds timeout = kWait);
    bool isSet(platform::Handle event) { return signalled(event, std::chrono::milliseconds(0)); }
    // None of the four events of the program is set.
    bool quiet();

    static constexpr std::chrono::milliseconds kWait{10000};

    const platform::testing::ScratchFolder scratch{"plndev-test"};
    const std::filesystem::path folder = scratch.path();
    std::unique_ptr<ScriptedReceiver> rx;
    platform::Handle lost = platform::kNullHandle;
    platform::Handle replyReady = platform::kNullHandle;
    platform::Handle dataReady = platform::kNullHandle;
    platform::Handle notResponding = platform::kNullHandle;
    std::array<platform::Handle, 4> events{};

private:
    Call& issue(platform::Handle device, uint32_t code, std::span<const uint8_t> input,
                uint32_t outputSize);

    // Calls outlive the devices: TearDown closes the devices first.
    std::deque<std::unique_ptr<Call>> calls_;
    std::vector<platform::Handle> devices_;
};

} // namespace plndev
