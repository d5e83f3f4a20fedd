#include <algorithm>
#include <gtest/gtest.h>

#include "driver/provider/test_control.h"
#include "platform/core/timer_thread.h"
#include "receiver_link/tests/link_harness.h"

namespace usbpellor::testing {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kBlockPeriod{20};

class Watchdog : public LinkHarness {
protected:
    // Waits until this many blocks of the receiver have come.
    void expectBlocks(int receiver, int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(window.nextOf(receiver, EV_DATA).has_value()) << "block " << i;
        }
    }

    static bool switchedOff(const std::vector<Notification>& notifications, int receiver) {
        return std::any_of(notifications.begin(), notifications.end(), [&](const Notification& n) {
            return n.receiver == receiver && n.event == EV_CONNECT && n.lParam == 0;
        });
    }
};

// The watchdog's time moves only when the test moves it.
bool sendBlock(plndev::ScriptedReceiver& receiver, uint32_t number) {
    return receiver.send(plndev::Response().announce(0, plndev::numberedBlock(number)));
}

class WatchdogOnAFakeClock : public Watchdog {
protected:
    // Moves the clock and waits until the watchdogs due by then have run.
    void advance(uint32_t ms) {
        clock_.advance(ms);
        ASSERT_TRUE(platform::drainTimers());
    }

    // Receiver 0 connected and running, its first block taken, and the watchdog armed:
    // hThUSB has armed it by the time it handles the reply after that block.
    void runningWithTheWatchdogArmed(const LinkTimings& timings) {
        addReceiver(0);
        load(timings);
        ASSERT_NO_FATAL_FAILURE(initAndConnect(0b1));
        ASSERT_EQ(command(0, RpuCommand::Start, 1), RpuResult::Done);
        ASSERT_TRUE(sendBlock(rx(0), 0));
        ASSERT_TRUE(window.nextOf(0, EV_DATA).has_value());
        std::vector<Notification> beforeMarker;
        ASSERT_NO_FATAL_FAILURE(beforeMarker = untilMarker(0));
        EXPECT_TRUE(beforeMarker.empty());
    }

    void TearDown() override {
        plndev::testing::holdReceiving(0, false);
        Watchdog::TearDown();
    }

private:
    FakeClockScope clock_;
};

} // namespace

TEST_F(Watchdog, SwitchesOffARunningReceiverWhoseDataStopsAndTheWatcherReopensIt) {
    addReceiver(0);
    load();
    ASSERT_NO_FATAL_FAILURE(initAndConnect(0b1));
    ASSERT_EQ(command(0, RpuCommand::Start, 1), RpuResult::Done);
    {
        BlockStreamer streamer(rx(0), kBlockPeriod);
        expectBlocks(0, 5);
    }

    const auto off = window.nextOf(0, EV_CONNECT);
    ASSERT_TRUE(off.has_value());
    EXPECT_EQ(off->lParam, 0);
    EXPECT_TRUE(waitForLog("Приемник 0 не отвечает -- сброс. Таймер."));
    EXPECT_TRUE(waitForLog("Выключен 0 канал"));
    ASSERT_NO_FATAL_FAILURE(expectConnected(0));
}

TEST_F(Watchdog, StaysQuietOnceTheReceiverIsStopped) {
    addReceiver(0);
    // The post's own period: the stop must come well inside it after the last block.
    LinkTimings timings = scaledTimings();
    timings.watchdogMs = 1000;
    load(timings);
    ASSERT_NO_FATAL_FAILURE(initAndConnect(0b1));
    ASSERT_EQ(command(0, RpuCommand::Start, 1), RpuResult::Done);
    {
        BlockStreamer streamer(rx(0), kBlockPeriod);
        expectBlocks(0, 5);
    }
    // No block follows that would put the watchdog off: the stop itself must.
    ASSERT_EQ(command(0, RpuCommand::Start, 0), RpuResult::Done);
    EXPECT_FALSE(switchedOff(window.collect(milliseconds(timings.watchdogMs * 5 / 2)), 0));
    // The watcher may connect the receiver before command 1 logs its own line, so the
    // log's order says nothing here: only the watchdog's and the switch-off's lines do.
    const auto entries = log();
    for (const char* line : {"Приемник 0 не отвечает -- сброс. Таймер.", "Выключен 0 канал"}) {
        EXPECT_EQ(std::count(entries.begin(), entries.end(), line), 0) << line;
    }
}

TEST_F(Watchdog, WatchesAReceiverMadeWantedAfterCommand1LikeAnyOther) {
    addReceiver(0);
    addReceiver(1);
    // The post's own period: a loaded machine must not pass for a stalled receiver.
    LinkTimings timings = scaledTimings();
    timings.watchdogMs = 1000;
    load(timings);
    ASSERT_NO_FATAL_FAILURE(initAndConnect(0b1));
    uint32_t wanted = 0b11;
    library->control(0, RpuCommand::SetWantedMask, &wanted);
    ASSERT_NO_FATAL_FAILURE(expectConnected(1));
    ASSERT_EQ(command(1, RpuCommand::Start, 1), RpuResult::Done);
    {
        BlockStreamer streamer(rx(1), kBlockPeriod);
        // Each block puts the watchdog off again, for as long as blocks come.
        EXPECT_FALSE(switchedOff(window.collect(milliseconds(timings.watchdogMs * 5 / 2)), 1));
    }
    const auto off = window.nextOf(1, EV_CONNECT);
    ASSERT_TRUE(off.has_value());
    EXPECT_EQ(off->lParam, 0);
    EXPECT_TRUE(waitForLog("Приемник 1 не отвечает -- сброс. Таймер."));
}

} // namespace usbpellor::testing

namespace usbpellor::testing {

// A process that stood still (a paused machine) runs again with the watchdog's time up
// and the receiver's next block waiting in the driver: that block comes, not a reset. A
// receiver that then truly goes quiet is still reset a whole period after its last block.
TEST_F(WatchdogOnAFakeClock, TakesWhatArrivedDuringAStallAndStillResetsASilentReceiver) {
    const LinkTimings timings = scaledTimings();
    ASSERT_NO_FATAL_FAILURE(runningWithTheWatchdogArmed(timings));

    plndev::testing::holdReceiving(0, true);
    ASSERT_TRUE(sendBlock(rx(0), 1));
    ASSERT_TRUE(rx(0).waitUntilSent());
    advance(timings.watchdogMs);
    plndev::testing::holdReceiving(0, false);
    // Nothing but the block: a reset would come as EV_CONNECT 0 first.
    const auto block = window.next();
    ASSERT_TRUE(block.has_value()) << "the block sent during the stall never came";
    ASSERT_EQ(block->event, EV_DATA) << "not the block but event " << block->event;
    EXPECT_EQ(blockNumberOf(*block), 1u);
    std::vector<Notification> beforeMarker;
    ASSERT_NO_FATAL_FAILURE(beforeMarker = untilMarker(0));
    EXPECT_TRUE(beforeMarker.empty());
    const auto entries = log();
    EXPECT_EQ(
        std::count(entries.begin(), entries.end(), "Приемник 0 не отвечает -- сброс. Таймер."), 0);

    advance(timings.watchdogMs - 1);
    EXPECT_FALSE(switchedOff(window.collect(kQuiet), 0));
    advance(1);
    const auto off = window.nextOf(0, EV_CONNECT);
    ASSERT_TRUE(off.has_value());
    EXPECT_EQ(off->lParam, 0);
    EXPECT_TRUE(waitForLog("Приемник 0 не отвечает -- сброс. Таймер."));
}

// A reply waiting after the stall counts as life too, but only for one more period: a
// receiver whose blocks do not come back is reset then.
TEST_F(WatchdogOnAFakeClock, AReplyWaitingAfterAStallPutsTheResetOffByOnePeriod) {
    const LinkTimings timings = scaledTimings();
    ASSERT_NO_FATAL_FAILURE(runningWithTheWatchdogArmed(timings));

    plndev::testing::holdReceiving(0, true);
    ASSERT_TRUE(rx(0).reply("F142500000"));
    ASSERT_TRUE(rx(0).waitUntilSent());
    advance(timings.watchdogMs);
    plndev::testing::holdReceiving(0, false);
    EXPECT_EQ(window.next(), (Notification{0, EV_FREQUENCY, 14250000}));

    advance(timings.watchdogMs);
    EXPECT_TRUE(switchedOff(window.collect(kQuiet), 0)) << "the silent receiver was not reset";
    EXPECT_TRUE(waitForLog("Приемник 0 не отвечает -- сброс. Таймер."));
}

} // namespace usbpellor::testing
