/*
 * Tests the library's lifecycle: command 1 starting its threads, command 0 stopping them, and what
 * the log holds at each step. Thread creation can be made to fail through
 * platform::failThreadCreation, and timers run on a FakeClockScope that the test moves forward by
 * hand. The tests check the order of log entries, that nothing is posted or logged once command 0
 * has returned, and that a scheduled switch-on or a watchdog firing during command 0 does not act
 * after it or act twice.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <thread>

#include "driver/scripted/frames.h"
#include "platform/core/clock.h"
#include "platform/core/thread.h"
#include "platform/core/timer_thread.h"
#include "receiver_link/tests/link_harness.h"

namespace usbpellor::testing {

namespace {

using std::chrono::milliseconds;
using Entries = std::vector<std::string>;

// The nth thread creation of command 1 fails. Rows give the entry init must log, and the answer
// and entry uninit then gives.
struct ThreadFailure {
    int nth; // which of command 1's thread creations fails
    std::string initEntry;
    int32_t uninitResult;
    std::string uninitEntry;
};

class FailedThreads : public LinkHarness, public ::testing::WithParamInterface<ThreadFailure> {
protected:
    // The failure hook is reset before the base teardown so that nothing later in the teardown is
    // refused a thread.
    void TearDown() override {
        platform::failThreadCreation(0);
        LinkHarness::TearDown();
    }
};

} // namespace

TEST_P(FailedThreads, Command1AnswersTwoWithItsLineAndStartsNothingMore) {
    addReceiver(0);
    load();
    // The failure is armed after load, so only thread creations from init onwards are affected.
    platform::failThreadCreation(GetParam().nth);
    EXPECT_EQ(init(0b1), RpuResult::ThreadNotCreated);
    EXPECT_EQ(log(), (Entries{GetParam().initEntry}));

    // No watcher: nothing is opened.
    EXPECT_TRUE(window.collect(kQuiet).empty());
    EXPECT_FALSE(rx(0).isConnected());

    EXPECT_EQ(uninit(), GetParam().uninitResult);
    EXPECT_EQ(log(), (Entries{GetParam().initEntry, GetParam().uninitEntry}));
}

// When the first creation (hThUSB) fails, uninit answers IoThreadNotRunning and logs that hThOpCl
// could not be closed. When the second (hThOpCl) fails, uninit answers Done.
INSTANTIATE_TEST_SUITE_P(Creations, FailedThreads,
                         ::testing::Values(ThreadFailure{1, "Ошибка создания потока hThUSB",
                                                         RpuResult::IoThreadNotRunning,
                                                         "Ошибка закрытия потока hThOpCl"},
                                           ThreadFailure{2, "Ошибка создания потока hThOpCl",
                                                         RpuResult::Done, "закрытие потока"}));

TEST_F(LinkHarness, ASecondCommand1AnswersTwoAndChangesNothing) {
    addReceiver(0);
    load();
    ASSERT_NO_FATAL_FAILURE(initAndConnect(0b1));
    // The second init asks for 0b11 but is refused: the wanted mask stays 0b1 and only one init
    // entry appears in the log.
    EXPECT_EQ(init(0b11), RpuResult::ThreadNotCreated);
    TRpuMasks masks{};
    library->control(0, RpuCommand::GetMasks, &masks);
    EXPECT_EQ(masks.WantedMask, 0b1u);
    const auto entries = log();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "Инициализация USB"), 1);
}

TEST_F(LinkHarness, Command0SwitchesTheReceiversOffAndClosesTheLogLast) {
    addReceiver(0);
    load();
    ASSERT_NO_FATAL_FAILURE(initAndConnect(0b1));
    ASSERT_TRUE(waitForLog("Устройство 0 успешно подключено"));
    newLogEntries();

    // Command 0 logs in a fixed order: the watcher-close entry, then the switch-off of receiver 0,
    // then the thread-close entry last.
    EXPECT_EQ(uninit(), RpuResult::Done);
    EXPECT_EQ(newLogEntries(), (Entries{"Поток слежения за приемниками закрыть", "Выключен 0 канал",
                                        "закрытие потока"}));
    EXPECT_EQ(window.next(), (Notification{0, EV_CONNECT, 0}));
    EXPECT_TRUE(rx(0).waitUntilConnected(false));

    // The size stays the same through a quiet spell, so nothing is written to the log after
    // command 0.
    const auto size = std::filesystem::file_size(logPath());
    EXPECT_TRUE(window.collect(kQuiet).empty());
    EXPECT_EQ(std::filesystem::file_size(logPath()), size);
}

TEST_F(LinkHarness, Command0RightAfterLoadingAnswersSevenAndStillClosesWhatIsOpen) {
    addReceiver(0);
    load();
    EXPECT_EQ(logHeaders(logPath()), 1u);
    // Without threads a receiver is still opened by 137 and a frame command.
    uint32_t wanted = 0b1;
    // The mask is set without init, and the frequency command then opens receiver 0 itself, as the
    // command seen by the receiver proves.
    library->control(0, RpuCommand::SetWantedMask, &wanted);
    ASSERT_EQ(command(0, RpuCommand::Frequency, 14250000), RpuResult::Done);
    ASSERT_TRUE(rx(0).waitForCommand("F14250000"));
    newLogEntries();

    // Without threads command 0 answers IoThreadNotRunning, yet it still switches receiver 0 off
    // before logging the thread error.
    EXPECT_EQ(uninit(), RpuResult::IoThreadNotRunning);
    EXPECT_EQ(newLogEntries(), (Entries{"Выключен 0 канал", "Ошибка закрытия потока hThOpCl"}));
    EXPECT_TRUE(rx(0).waitUntilConnected(false));
}

// Each load writes its own header to the same log, so two loads give two.
TEST_F(LinkHarness, EachLoadAddsAHeaderToTheLog) {
    load();
    load();
    EXPECT_EQ(logHeaders(logPath()), 2u);
}

// A not-responding reset schedules the receiver's switch-on; command 0 comes first.
TEST_F(LinkHarness, Command0CancelsTheSwitchOnAResetScheduled) {
    // PLNDEV_HANG_MS is set to 100 here. While the receiver hangs, the GetStateRpu frame goes
    // unanswered, which leads to a reset that posts EV_CONNECT 0 and schedules a switch-on.
    FakeClockScope clock;
    setenv("PLNDEV_HANG_MS", "100", 1);
    addReceiver(0);
    load();
    ASSERT_NO_FATAL_FAILURE(initAndConnect(0b1));
    rx(0).hang();
    const size_t framesBefore = rx(0).commands().size();
    ASSERT_EQ(command(0, RpuCommand::GetStateRpu), RpuResult::Done);
    ASSERT_TRUE(rx(0).waitForCommands(framesBefore + 1));
    rx(0).resume();
    EXPECT_EQ(window.next(), (Notification{0, EV_CONNECT, 0}));
    ASSERT_NO_FATAL_FAILURE(
        expectConnected(0)); // the watcher was quicker than the scheduled switch-on

    // Command 0 must cancel the scheduled switch-on. Moving the clock past reswitchOnMs and
    // draining the timers then posts nothing, logs nothing and leaves the receiver off.
    EXPECT_EQ(uninit(), RpuResult::Done);
    EXPECT_EQ(window.next(), (Notification{0, EV_CONNECT, 0}));
    const auto size = std::filesystem::file_size(logPath());
    clock.advance(scaledTimings().reswitchOnMs);
    platform::drainTimers();
    EXPECT_TRUE(window.collect(kQuiet).empty());
    EXPECT_EQ(std::filesystem::file_size(logPath()), size);
    EXPECT_FALSE(rx(0).isConnected());
}

// The watchdog falls due at a random point of command 0: before it, while it joins
// the threads, or while it switches the receiver off.
TEST_F(LinkHarness, AWatchdogDueDuringCommand0NeverActsTwiceNorAfterIt) {
    FakeClockScope clock;
    addReceiver(0);
    // A fixed seed makes the sequence of delays the same on every run.
    std::mt19937 random(20261214);
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        load();
        ASSERT_NO_FATAL_FAILURE(initAndConnect(0b1));
        // Starting the receiver and handing over one block arms the watchdog. untilMarker waits
        // until the marker is parsed, so the watchdog is already armed by then.
        ASSERT_EQ(command(0, RpuCommand::Start, 1), RpuResult::Done);
        ASSERT_TRUE(rx(0).send(plndev::Response().announce(0, plndev::numberedBlock(round))));
        ASSERT_TRUE(window.nextOf(0, EV_DATA).has_value());
        // The marker is parsed under the receiver's lock, after the watchdog was armed.
        ASSERT_NO_FATAL_FAILURE(untilMarker(0));

        // The clock moves after 0 to 40 ms, while command 0 starts after 20 ms, so the watchdog
        // falls due before, during or after command 0. collect(0) takes only what had been posted
        // by the time command 0 returned.
        const auto delay = milliseconds(std::uniform_int_distribution<int>(0, 40)(random));
        std::thread due([&] {
            std::this_thread::sleep_for(delay);
            clock.advance(scaledTimings().watchdogMs);
        });
        std::this_thread::sleep_for(milliseconds(20));
        EXPECT_EQ(uninit(), RpuResult::Done);
        const auto untilReturn = window.collect(milliseconds(0));
        due.join();

        // Connects and switch-offs alternate and end switched off.
        intptr_t last = 1;
        for (const auto& n : untilReturn) {
            if (n.event == EV_CONNECT) {
                EXPECT_NE(n.lParam, last);
                last = n.lParam;
            }
        }
        EXPECT_EQ(last, 0);
        EXPECT_TRUE(window.collect(milliseconds(50)).empty());
        EXPECT_TRUE(rx(0).waitUntilConnected(false));
    }
    // Some rounds must have let the watchdog act, or they proved nothing.
    const auto entries = log();
    // At least one watchdog reset entry must appear across all rounds; otherwise no round had the
    // watchdog act at all.
    EXPECT_GT(
        std::count(entries.begin(), entries.end(), "Приемник 0 не отвечает -- сброс. Таймер."), 0);
}

} // namespace usbpellor::testing
