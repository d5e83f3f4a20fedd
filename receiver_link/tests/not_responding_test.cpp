/*
 * Checks that a receiver which leaves one frame unanswered is reset and switched on again exactly
 * once, while a second receiver keeps streaming. The test hangs receiver 0 for one command, waits
 * until the log shows the switch-on after the reset, and collects notifications all along. It then
 * checks the connect notifications of both receivers, the number of blocks from receiver 1, and
 * the order of the log entries. Last, it checks that a start command reaches receiver 0 again.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>

#include "receiver_link/tests/link_harness.h"

namespace usbpellor::testing {

namespace {

using std::chrono::milliseconds;
using Entries = std::vector<std::string>;

std::vector<intptr_t> connects(const std::vector<Notification>& notifications, int receiver) {
    std::vector<intptr_t> values;
    for (const auto& n : notifications) {
        if (n.receiver == receiver && n.event == EV_CONNECT) {
            values.push_back(n.lParam);
        }
    }
    return values;
}

} // namespace

// Receiver 0 falls silent after a frame; receiver 1 streams all along. The reset
// of receiver 0 must not hold up receiver 1, whose watchdog would otherwise fire.
TEST_F(LinkHarness, ANotRespondingReceiverIsResetOnceWhileTheOthersStream) {
    setenv("PLNDEV_HANG_MS", "100", 1);
    LinkTimings timings = scaledTimings();
    timings.watchdogMs = 1000;
    // The switch-on wait of 1500 ms is longer than the 1000 ms watchdog. If the reset held up
    // receiver 1's reads for that long, receiver 1's watchdog would fire and log its own reset
    // entry, which is checked to be absent below.
    timings.reswitchOnMs = 1500; // longer than the watchdog, as on the post
    addReceiver(0);
    addReceiver(1);
    load(timings);
    ASSERT_NO_FATAL_FAILURE(initAndConnect(0b11));
    ASSERT_EQ(command(0, RpuCommand::Start, 1), RpuResult::Done);
    ASSERT_EQ(command(1, RpuCommand::Start, 1), RpuResult::Done);
    // Receiver 1 gets a block every 20 ms for the rest of the test. Over the 1500 ms switch-on
    // wait that is about 75 blocks, so the check for more than 10 leaves a wide margin.
    BlockStreamer streamer(rx(1), milliseconds(20));
    ASSERT_TRUE(window.nextOf(1, EV_DATA).has_value());
    // Called here so that the later newLogEntries call only sees entries from the hang onward.
    newLogEntries();

    // The frame goes unanswered; the receiver itself is back at once.
    rx(0).hang();
    // The command returns Done even though no answer comes. waitForCommand confirms that the frame
    // reached the receiver before it resumes, so only this one frame goes unanswered.
    ASSERT_EQ(command(0, RpuCommand::GetStateRpu), RpuResult::Done);
    ASSERT_TRUE(rx(0).waitForCommand("Y0"));
    rx(0).resume();

    std::vector<Notification> seen;
    // Looks at the whole log for either outcome of switching channel 0 on again. Both entries end
    // the wait.
    const auto reswitched = [&] {
        const auto entries = log();
        return std::find_if(entries.begin(), entries.end(), [](const std::string& entry) {
                   return entry == "Уже включен 0 канал" || entry == "Включен успешно 0";
               }) != entries.end();
    };
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    // Notifications are collected 50 ms at a time while waiting, so the ones raised during the
    // reset are kept. If kWait passes first, the test fails and prints the log.
    while (!reswitched()) {
        auto more = window.collect(milliseconds(50));
        seen.insert(seen.end(), more.begin(), more.end());
        ASSERT_LT(std::chrono::steady_clock::now(), deadline)
            << "the switch-on after the reset never came; the log:\n"
            << ::testing::PrintToString(log());
    }
    auto after = window.collect(kQuiet);
    seen.insert(seen.end(), after.begin(), after.end());

    // Receiver 0 must report exactly one disconnect followed by one reconnect. Receiver 1 must
    // report no change at all.
    EXPECT_EQ(connects(seen, 0), (std::vector<intptr_t>{0, 1}));
    EXPECT_TRUE(connects(seen, 1).empty());
    const auto blocksAfterReset =
        std::count_if(seen.begin(), seen.end(),
                      [](const Notification& n) { return n.receiver == 1 && n.event == EV_DATA; });
    EXPECT_GT(blocksAfterReset, 10);

    const Entries entries = newLogEntries();
    const auto position = [&](const std::string& entry) {
        return std::find(entries.begin(), entries.end(), entry) - entries.begin();
    };
    // The reset entry must come before channel 0 is switched off, and the switch-off before the
    // single reconnect entry.
    EXPECT_LT(position("Приемник не отвечает -- сброс"), position("Выключен 0 канал"));
    EXPECT_LT(position("Выключен 0 канал"), position("Устройство 0 успешно подключено"));
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "Устройство 0 успешно подключено"), 1);
    EXPECT_EQ(
        std::count(entries.begin(), entries.end(), "Приемник 1 не отвечает -- сброс. Таймер."), 0);

    // The reset stopped receiver 0; the workstation's start on its EV_CONNECT 1 is sent.
    const size_t framesBefore = rx(0).commandTexts().size();
    // The new command must add exactly one frame, and that frame is "s1". This shows a start is
    // sent again after the reset stopped the receiver.
    ASSERT_EQ(command(0, RpuCommand::Start, 1), RpuResult::Done);
    ASSERT_TRUE(rx(0).waitForCommands(framesBefore + 1));
    EXPECT_EQ(rx(0).commandTexts().back(), "s1");
}

} // namespace usbpellor::testing
