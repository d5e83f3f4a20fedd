/*
 * Tests window timers, which post WM_TIMER messages carrying the timer's number in wParam to their
 * window. The covered cases are repeating per period, replacement by number, kill, window
 * destruction, ordering after posted messages and the message wake fd. WindowTimerTest pairs a
 * FakeClockScope with a RecordingWindow. Its advanceAndDispatch clears what the window received,
 * moves the clock, dispatches what is queued and returns the timer numbers delivered, so each step
 * shows only what fell due in it. The last test uses the real clock and runUntil to drive the
 * loop.
 */
#include "platform/core/errors.h"
#include "platform/core/message_loop.h"
#include "platform/core/window.h"

#include "message_test_support.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace platform {
namespace {

// Window timers driven by a fake clock: each step moves the clock, dispatches what
// fell due and answers with the timer numbers that arrived.
class WindowTimerTest : public ::testing::Test {
protected:
    std::vector<uintptr_t> advanceAndDispatch(uint64_t ms) {
        // Forgetting first makes the result hold only this step's messages.
        window_.forget();
        clock_.advance(ms);
        dispatchWaiting();
        std::vector<uintptr_t> numbers;
        for (const Message& message : window_.received()) {
            // Every message dispatched during a step must be addressed to the test window.
            EXPECT_EQ(message.window, window_.handle());
            if (message.message == WM_TIMER) {
                numbers.push_back(message.wParam);
            }
        }
        return numbers;
    }

    uint32_t window() const { return window_.handle(); }

    FakeClockScope clock_;
    RecordingWindow window_;
};

using Numbers = std::vector<uintptr_t>;

TEST_F(WindowTimerTest, EachNumberRepeatsEveryPeriodUntilKilled) {
    ASSERT_TRUE(setWindowTimer(window(), 7, 250));
    ASSERT_TRUE(setWindowTimer(window(), 8, 100));
    // Numbers 7 and 8 run every 250 and 100 ms: 8 comes at 100, 200 and 300, and 7 at 250. After 8
    // is killed, 7 comes alone at 500 and 750.
    EXPECT_EQ(advanceAndDispatch(99), Numbers{});
    EXPECT_EQ(advanceAndDispatch(1), Numbers{8});
    EXPECT_EQ(advanceAndDispatch(100), Numbers{8});
    EXPECT_EQ(advanceAndDispatch(49), Numbers{});
    EXPECT_EQ(advanceAndDispatch(1), Numbers{7});
    EXPECT_EQ(advanceAndDispatch(50), Numbers{8});
    ASSERT_TRUE(killWindowTimer(window(), 8));
    EXPECT_EQ(advanceAndDispatch(200), Numbers{7});
    EXPECT_EQ(advanceAndDispatch(250), Numbers{7});
    ASSERT_TRUE(killWindowTimer(window(), 7));
    EXPECT_EQ(advanceAndDispatch(1000), Numbers{});
}

TEST_F(WindowTimerTest, ABusyThreadGetsOneMessageNotABurst) {
    ASSERT_TRUE(setWindowTimer(window(), 7, 250));
    // Four periods late gives one message; the next is due at 1250 ms, so 249 ms more gives none
    // and 1 ms more gives one.
    EXPECT_EQ(advanceAndDispatch(1000), Numbers{7});
    // The timer keeps its beat: next due 1250 ms after it was set.
    EXPECT_EQ(advanceAndDispatch(249), Numbers{});
    EXPECT_EQ(advanceAndDispatch(1), Numbers{7});
}

TEST_F(WindowTimerTest, SettingTheSameNumberReplacesTheTimer) {
    ASSERT_TRUE(setWindowTimer(window(), 7, 250));
    EXPECT_EQ(advanceAndDispatch(200), Numbers{});
    // Resetting 7 at 200 ms restarts it from that moment with the new period, so the old 250 ms
    // beat never fires and the next ones come at 700 and 1200.
    ASSERT_TRUE(setWindowTimer(window(), 7, 500));
    EXPECT_EQ(advanceAndDispatch(499), Numbers{});
    EXPECT_EQ(advanceAndDispatch(1), Numbers{7});
    EXPECT_EQ(advanceAndDispatch(500), Numbers{7});
    ASSERT_TRUE(killWindowTimer(window(), 7));
}

TEST_F(WindowTimerTest, KillTakesEffectAtOnce) {
    ASSERT_TRUE(setWindowTimer(window(), 7, 250));
    clock_.advance(250);
    // Reaching the due time makes the wake fd readable before anything is dispatched.
    EXPECT_TRUE(isReadable(messageWakeFd()));
    ASSERT_TRUE(killWindowTimer(window(), 7));
    // A step of 0 dispatches without moving the clock; the killed timer delivers nothing and the
    // fd is no longer readable.
    EXPECT_EQ(advanceAndDispatch(0), Numbers{});
    EXPECT_FALSE(isReadable(messageWakeFd()));

    // Taken from the queue already, but killed before it was dispatched.
    ASSERT_TRUE(setWindowTimer(window(), 8, 250));
    clock_.advance(250);
    Message taken;
    // The message is removed from the queue before the kill, and dispatching it afterwards still
    // reaches the window with nothing.
    ASSERT_TRUE(peekMessage(taken, PeekMode::Remove));
    EXPECT_EQ(taken, (Message{window(), WM_TIMER, 8, 0}));
    ASSERT_TRUE(killWindowTimer(window(), 8));
    dispatchMessage(taken);
    EXPECT_TRUE(window_.received().empty());

    setLastError(kErrorSuccess);
    // Number 8 was killed above, so a second kill fails.
    EXPECT_FALSE(killWindowTimer(window(), 8));
    EXPECT_EQ(lastError(), kErrorInvalidParameter);
}

TEST_F(WindowTimerTest, DestroyingAWindowKillsItsTimers) {
    const uint32_t doomed =
        createWindow([](uint32_t, uint32_t, uintptr_t, intptr_t) { return intptr_t{0}; });
    ASSERT_TRUE(setWindowTimer(doomed, 1, 100));
    ASSERT_TRUE(destroyWindow(doomed));
    clock_.advance(1000);
    Message message;
    // Keep only looks at the queue; it finds nothing, because destroying the window removed its
    // timer.
    EXPECT_FALSE(peekMessage(message, PeekMode::Keep));

    setLastError(kErrorSuccess);
    // The destroyed window's handle is refused with kErrorInvalidHandle for both set and kill.
    EXPECT_FALSE(setWindowTimer(doomed, 1, 100));
    EXPECT_EQ(lastError(), kErrorInvalidHandle);
    setLastError(kErrorSuccess);
    EXPECT_FALSE(killWindowTimer(doomed, 1));
    EXPECT_EQ(lastError(), kErrorInvalidHandle);
}

TEST_F(WindowTimerTest, PostedMessagesComeBeforeADueTimer) {
    ASSERT_TRUE(setWindowTimer(window(), 7, 250));
    clock_.advance(250);
    ASSERT_TRUE(postMessage(window(), WM_USER, 1, 0));
    ASSERT_TRUE(postMessage(window(), WM_USER, 2, 0));
    Message message;
    // A timer that is already due comes after the messages posted for the window: the two posts in
    // order, then the WM_TIMER.
    ASSERT_TRUE(getMessage(message, 0));
    EXPECT_EQ(message.wParam, 1u);
    ASSERT_TRUE(getMessage(message, 0));
    EXPECT_EQ(message.wParam, 2u);
    ASSERT_TRUE(getMessage(message, 0));
    EXPECT_EQ(message, (Message{window(), WM_TIMER, 7, 0}));
    ASSERT_TRUE(killWindowTimer(window(), 7));
}

TEST_F(WindowTimerTest, ATimerSetFromAnotherThreadSignalsTheOwnersWakeFd) {
    // Dispatching first empties anything pending, so the fd starts out unreadable.
    dispatchWaiting();
    ASSERT_FALSE(isReadable(messageWakeFd()));
    // The timer is set on another thread, yet it is this thread's wake fd that becomes readable,
    // only at 250 ms and not at 249.
    std::thread([&] { EXPECT_TRUE(setWindowTimer(window(), 7, 250)); }).join();
    clock_.advance(249);
    EXPECT_FALSE(isReadable(messageWakeFd()));
    clock_.advance(1);
    EXPECT_TRUE(isReadable(messageWakeFd()));
    EXPECT_EQ(advanceAndDispatch(0), Numbers{7});
    EXPECT_FALSE(isReadable(messageWakeFd()));
    ASSERT_TRUE(killWindowTimer(window(), 7));
}

TEST(WindowTimerRealClock, RepeatsAndWakesTheLoop) {
    RecordingWindow window;
    dispatchWaiting();
    ASSERT_TRUE(setWindowTimer(window.handle(), 3, 20));
    // The fd must become readable once the 20 ms timer falls due; the loop then runs until three
    // messages have arrived, each of them WM_TIMER number 3 for this window.
    EXPECT_TRUE(isReadable(messageWakeFd(), 60000));
    EXPECT_TRUE(runUntil([&] { return window.received().size() >= 3; }, 60000));
    ASSERT_TRUE(killWindowTimer(window.handle(), 3));
    for (const Message& message : window.received()) {
        EXPECT_EQ(message, (Message{window.handle(), WM_TIMER, 3, 0}));
    }
}

} // namespace
} // namespace platform
