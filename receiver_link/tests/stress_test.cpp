#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <set>

#include "driver/scripted/frames.h"
#include "receiver_link/tests/link_harness.h"

namespace usbpellor::testing {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr auto kStressFor = std::chrono::seconds(10);

// A fault lasts a moment, as a loose cable or a receiver busy with itself does.
struct ReceiverFaults {
    std::optional<steady_clock::time_point> unpluggedUntil;
    std::optional<BlockStreamer> streamer;
};

const std::set<int> kEvents{EV_ERROR,     EV_CONNECT,   EV_FREQUENCY,  EV_AGC_LEVEL,
                            EV_STATE,     EV_DATA,      EV_DISTORTION, EV_DECOD,
                            EV_SELF_TEST, EV_STOP_SCAN, EV_RPU_TYPE};

// What the workstation would read on each notification; a stale or foreign
// address shows here (and under the sanitizers).
void checkNotification(const Notification& n) {
    ASSERT_TRUE(n.receiver == 0 || n.receiver == 1) << n.receiver;
    ASSERT_TRUE(kEvents.contains(n.event)) << n.event;
    if (n.event == EV_DATA) {
        EXPECT_EQ(dataBlock(n).AttIF, 0);
    } else if (n.event == EV_STATE) {
        EXPECT_EQ(reinterpret_cast<const TPlrM1State*>(n.lParam)->Frequency, 14250000);
    } else if (n.event == EV_DECOD) {
        EXPECT_EQ(reinterpret_cast<const TDecodData*>(n.lParam)->Count, 2);
    }
}

} // namespace

// Two receivers under random unplugs, hangs, stalls, replies and commands, the
// commands all from this thread as the workstation sends them. Nothing may crash
// or race, and nothing may come after command 0.
TEST_F(LinkHarness, RandomFaultsAndCommandsOnTwoReceiversEndInACleanShutdown) {
    setenv("PLNDEV_HANG_MS", "150", 1);
    addReceiver(0);
    addReceiver(1);
    load();
    ASSERT_EQ(init(0b11), RpuResult::Done);

    std::mt19937 random(4);
    const auto pick = [&](int below) {
        return std::uniform_int_distribution<int>(0, below - 1)(random);
    };
    std::array<ReceiverFaults, 2> faults;
    size_t notifications = 0;
    const auto deadline = steady_clock::now() + kStressFor;
    while (steady_clock::now() < deadline) {
        const auto now = steady_clock::now();
        for (int r = 0; r < 2; ++r) {
            if (faults[r].unpluggedUntil && *faults[r].unpluggedUntil < now) {
                rx(r).plug();
                faults[r].unpluggedUntil.reset();
            }
        }
        const int r = pick(2);
        ReceiverFaults& fault = faults[r];
        const auto lasting = milliseconds(50 + pick(400));
        switch (pick(20)) {
        case 1:
        case 2:
            if (!fault.unpluggedUntil) {
                rx(r).unplug();
                fault.unpluggedUntil = now + lasting;
            }
            break;
        case 0:
            // A frame the receiver swallows: the driver finds it not responding. The
            // receiver itself is back at once, or a reopen would wait out the Hello.
            if (rx(r).isConnected()) {
                rx(r).hang();
                const size_t framesBefore = rx(r).commands().size();
                if (command(r, RpuCommand::GetStateRpu) == RpuResult::Done) {
                    rx(r).waitForCommands(framesBefore + 1, milliseconds(500));
                }
                rx(r).resume();
            }
            break;
        case 3:
            rx(r).disconnect();
            break;
        case 4:
        case 5:
            if (fault.streamer) {
                fault.streamer.reset(); // the data stalls
            } else {
                fault.streamer.emplace(rx(r), milliseconds(10));
            }
            break;
        case 6:
        case 7:
        case 8:
            command(r, RpuCommand::Start, pick(3));
            command(r, RpuCommand::AGC, pick(7));
            break;
        case 9:
        case 10:
        case 11:
            command(r, RpuCommand::Frequency, 1000000 + pick(29000000));
            command(r, RpuCommand::GetStateRpu);
            break;
        case 12:
        case 13:
            command(r, RpuCommand::RpuOnOff, pick(2));
            break;
        default:
            rx(r).send(plndev::Response()
                           .reply("S1425000093-0150123456780310020-054451203936027501-09500")
                           .reply("D2AB")
                           .reply("L0050")
                           .reply("T1230")
                           .reply("Q-garbage"));
            break;
        }
        for (const auto& n : window.collect(milliseconds(pick(30)))) {
            checkNotification(n);
            ++notifications;
        }
    }
    for (int r = 0; r < 2; ++r) {
        rx(r).plug();
    }

    EXPECT_EQ(uninit(), RpuResult::Done);
    for (const auto& n : window.collect(milliseconds(0))) {
        checkNotification(n);
        ++notifications;
    }
    EXPECT_TRUE(window.collect(kQuiet).empty());
    EXPECT_GT(notifications, 0u);
    for (auto& fault : faults) {
        fault.streamer.reset();
    }
    EXPECT_TRUE(rx(0).waitUntilConnected(false));
    EXPECT_TRUE(rx(1).waitUntilConnected(false));
}

} // namespace usbpellor::testing
