#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/receiver_codes.h"
#include "common/receiver_records.h"
#include "driver/scripted/scripted_receiver.h"
#include "platform/core/clock.h"
#include "platform/core/testing/scratch_folder.h"
#include "receiver_link/link_library.h"
#include "receiver_link/link_timings.h"
#include "receiver_link/tests/log_reader.h"
#include "receiver_link/tests/test_window.h"

namespace usbpellor::testing {

// The post's timings cut down, so that the slow paths of a scenario take tens of
// milliseconds; the order of the steps is what the tests look at, never their time.
LinkTimings scaledTimings();

// A receiver that sends a data announcement and its numbered block every period,
// as a running receiver does, until it is stopped or destroyed.
class BlockStreamer {
public:
    BlockStreamer(plndev::ScriptedReceiver& receiver, std::chrono::milliseconds period);
    ~BlockStreamer();
    BlockStreamer(const BlockStreamer&) = delete;
    BlockStreamer& operator=(const BlockStreamer&) = delete;

private:
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// A fake clock in force while it lives: timers fire only when the test moves it.
class FakeClockScope {
public:
    FakeClockScope() { platform::setClock(&clock_); }
    ~FakeClockScope() { platform::setClock(nullptr); }
    FakeClockScope(const FakeClockScope&) = delete;
    FakeClockScope& operator=(const FakeClockScope&) = delete;

    void advance(uint64_t ms) { clock_.advance(ms); }

private:
    platform::FakeClock clock_;
};

// A fresh library state per test with its log in a temporary folder, scripted
// receivers on PlnDev<n> in a temporary PLNDEV_DIR, and a window of the test's
// thread for the notifications.
class LinkHarness : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds kWait{10000};
    // How long a test watches for something that must not happen.
    static constexpr std::chrono::milliseconds kQuiet{500};

    void SetUp() override;
    void TearDown() override;

    plndev::ScriptedReceiver& addReceiver(int index, uint32_t identity = plndev::kReceiverIdentity);
    void removeReceiver(int index) { receivers_[index].reset(); }
    plndev::ScriptedReceiver& rx(int index) { return *receivers_[index]; }

    void load(const LinkTimings& timings = scaledTimings());
    int32_t init(uint32_t wantedMask);
    // Command 1, then each wanted receiver's EV_CONNECT 1, EV_RPU_TYPE and log line.
    // Both fail fatally when a receiver does not connect: wrap them in
    // ASSERT_NO_FATAL_FAILURE, so that the test ends there.
    void initAndConnect(uint32_t wantedMask);
    void expectConnected(int receiver);
    int32_t command(int32_t receiver, int32_t code, int32_t value) {
        return library->control(receiver, code, &value);
    }
    int32_t command(int32_t receiver, int32_t code) {
        return library->control(receiver, code, nullptr);
    }
    int32_t uninit() { return library->control(0, RpuCommand::RpuUninit, nullptr); }

    // Sends a frequency reply and waits for its EV_FREQUENCY: every reply the
    // receiver sent before has been handled by then. Answers what came before it.
    // A marker that never comes is a fatal failure, and later markers of the test
    // fail at once.
    std::vector<Notification> untilMarker(int receiver);

    std::filesystem::path logPath() const { return logFolder_ / "PellorLog.log"; }
    std::vector<std::string> log() const { return logEntries(logPath()); }
    bool waitForLog(std::string_view entry, std::chrono::milliseconds timeout = kWait) const;
    // The entries written since the last call.
    std::vector<std::string> newLogEntries();

    TestWindow window;
    std::unique_ptr<LinkLibrary> library;

private:
    platform::testing::ScratchFolder logFolder_{"link-log"};
    platform::testing::ScratchFolder deviceFolder_{"link-dev"};
    size_t logEntriesSeen_ = 0;
    bool markerLost_ = false;
    std::array<std::unique_ptr<plndev::ScriptedReceiver>, plrm1::kRpuCount> receivers_;
};

// The data block and its number as the scripted receiver numbered it.
const TPlrM1Data& dataBlock(const Notification& notification);
uint32_t blockNumberOf(const Notification& notification);

} // namespace usbpellor::testing
