/*
 * Tests the per-thread message queue that windows post to, and the loop that takes messages out
 * and runs each window's procedure on the thread that created it. Posts from any thread enter the
 * creator thread's queue in order, up to MessageQueue::kCapacity, and text is copied and then
 * freed once dispatched. A destroyed window, or one whose thread has ended, refuses posts and
 * loses its queued messages. getMessage and runUntil wait, a descriptor from messageWakeFd is
 * readable while anything waits, including due timers, and the quit request comes after posted
 * messages and is taken once.
 */
#include "platform/core/errors.h"
#include "platform/core/message_loop.h"
#include "platform/core/message_queue.h"
#include "platform/core/window.h"

#include "message_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

// A message number above WM_USER, kept apart from WM_TIMER and WM_QUIT, which the loop produces
// itself.
constexpr uint32_t kPing = WM_USER + 1;

TEST(PostMessage, ManyThreadsAtOnceKeepEachThreadsOrderAndLoseNothing) {
    constexpr int kThreads = 8;
    // Together well past the queue's bound, so posters also meet a full queue.
    constexpr int kPerThread = 5000;
    // Indexed by poster. The procedure runs only on this thread, so these counters need no
    // atomics.
    std::vector<intptr_t> nextExpected(kThreads, 0);
    int received = 0;
    int outOfOrder = 0;
    // wParam carries the poster's index and lParam its sequence number, so each poster's messages
    // can be checked for order on their own.
    const uint32_t window = createWindow([&](uint32_t, uint32_t, uintptr_t poster, intptr_t seq) {
        outOfOrder += seq != nextExpected[poster] ? 1 : 0;
        nextExpected[poster] = seq + 1;
        ++received;
        return 0;
    });
    std::atomic<int> unexpectedFailures{0};
    std::vector<std::thread> posters;
    for (uintptr_t poster = 0; poster < kThreads; ++poster) {
        posters.emplace_back([&, poster] {
            for (intptr_t seq = 0; seq < kPerThread; ++seq) {
                // A full queue fails with kErrorNotEnoughQuota and is retried after a yield; any
                // other error ends that poster and is counted.
                while (!postMessage(window, kPing, poster, seq)) {
                    if (lastError() != kErrorNotEnoughQuota) {
                        ++unexpectedFailures;
                        return;
                    }
                    std::this_thread::yield();
                }
            }
        });
    }
    // Pumps messages on this thread for up to 120000 ms; the procedure only runs while the pumping
    // goes on.
    const bool all = runUntil([&] { return received == kThreads * kPerThread; }, 120000);
    for (auto& poster : posters) {
        poster.join();
    }
    // Drains whatever was still queued if runUntil gave up, so the counts below cover every post
    // that succeeded.
    dispatchWaiting();

    EXPECT_TRUE(all);
    EXPECT_EQ(unexpectedFailures.load(), 0);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(received, kThreads * kPerThread);
    for (const intptr_t next : nextExpected) {
        EXPECT_EQ(next, kPerThread);
    }
    destroyWindow(window);
}

size_t textsHeld() {
    // Counts the text copies held by the calling thread's queue.
    return MessageQueue::current()->textsHeld();
}

TEST(PostTextMessage, CarriesACopyInOrderAndFreesItOnceDispatched) {
    std::vector<std::u16string> seen;
    size_t heldWhileDispatched = 0;
    const uint32_t window =
        createWindow([&](uint32_t, uint32_t, uintptr_t wParam, intptr_t lParam) {
            if (wParam == 2) {
                // For a text message, lParam points at the queue's UTF-16 copy, which is read
                // while the procedure runs.
                seen.emplace_back(reinterpret_cast<const char16_t*>(lParam));
                heldWhileDispatched = textsHeld();
            } else {
                // Number messages are recorded as '#' followed by the digit of lParam, so 7
                // becomes "#7".
                seen.push_back(u"#" + std::u16string(1, static_cast<char16_t>(u'0' + lParam)));
            }
            return 0;
        });
    std::u16string name = u"/data/список.lst";
    ASSERT_TRUE(postMessage(window, kPing, 1, 7));
    ASSERT_TRUE(postTextMessage(window, kPing, 2, name));
    // The string is changed after the post, yet the dispatched text must still be the original, so
    // postTextMessage copies it.
    name = u"changed before delivery";
    ASSERT_TRUE(postMessage(window, kPing, 1, 8));
    EXPECT_EQ(textsHeld(), 1u);
    dispatchWaiting();

    EXPECT_EQ(seen, (std::vector<std::u16string>{u"#7", u"/data/список.lst", u"#8"}));
    // The copy is still held while its message is dispatched and is gone once dispatchWaiting
    // returns.
    EXPECT_EQ(heldWhileDispatched, 1u);
    EXPECT_EQ(textsHeld(), 0u);
    destroyWindow(window);
}

TEST(PostTextMessage, ACopyForADestroyedWindowIsFreedWithTheMessage) {
    int delivered = 0;
    const uint32_t window = createWindow([&](uint32_t, uint32_t, uintptr_t, intptr_t) {
        ++delivered;
        return 0;
    });
    ASSERT_TRUE(postTextMessage(window, kPing, 3, u"name"));
    destroyWindow(window);
    // The message for the destroyed window is dropped undelivered, and its copy is freed with it.
    dispatchWaiting();
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(textsHeld(), 0u);
    setLastError(kErrorSuccess);
    EXPECT_FALSE(postTextMessage(window, kPing, 3, u"name"));
    EXPECT_EQ(lastError(), kErrorInvalidHandle);
}

TEST(PostMessage, AThreadsQueueHoldsTenThousandMessagesThenRefuses) {
    RecordingWindow window;
    // Fills the queue to exactly kCapacity; the next post is refused with kErrorNotEnoughQuota.
    for (size_t seq = 0; seq < MessageQueue::kCapacity; ++seq) {
        ASSERT_TRUE(postMessage(window.handle(), kPing, 0, static_cast<intptr_t>(seq)));
    }
    setLastError(kErrorSuccess);
    EXPECT_FALSE(postMessage(window.handle(), kPing, 0, -1));
    EXPECT_EQ(lastError(), kErrorNotEnoughQuota);

    Message first;
    // Taking the first message out frees one slot, so the post with lParam 10000 fits and the one
    // after it fails again.
    ASSERT_TRUE(getMessage(first, 0));
    EXPECT_EQ(first.lParam, 0);
    EXPECT_TRUE(postMessage(window.handle(), kPing, 0, 10000));
    EXPECT_FALSE(postMessage(window.handle(), kPing, 0, -1))
        << "messages taken out together still wait until each is taken";
    dispatchWaiting();
    // The message taken by getMessage was never dispatched, so the window sees lParam 1 to 9999
    // and then 10000, kCapacity messages in all.
    ASSERT_EQ(window.received().size(), MessageQueue::kCapacity);
    EXPECT_EQ(window.received().front().lParam, 1);
    EXPECT_EQ(window.received().back().lParam, 10000);
}

TEST(PostMessage, FailsForAWindowThatIsNotAlive) {
    const uint32_t destroyed =
        createWindow([](uint32_t, uint32_t, uintptr_t, intptr_t) { return intptr_t{0}; });
    ASSERT_NE(destroyed, 0u);
    ASSERT_TRUE(destroyWindow(destroyed));
    // 0, a destroyed handle and one never issued all count as not alive.
    for (const uint32_t window : {0u, destroyed, 0xFFFFFFF0u}) {
        setLastError(kErrorSuccess);
        EXPECT_FALSE(postMessage(window, kPing, 0, 0)) << window;
        EXPECT_EQ(lastError(), kErrorInvalidHandle) << window;
        EXPECT_FALSE(isWindow(window)) << window;
    }
    setLastError(kErrorSuccess);
    EXPECT_FALSE(destroyWindow(destroyed));
    EXPECT_EQ(lastError(), kErrorInvalidHandle);

    // The handle is not handed out again.
    RecordingWindow next;
    // Handles grow, so a new window never takes a destroyed window's number.
    EXPECT_GT(next.handle(), destroyed);
}

// A thread that posted to a window and dispatched its message before it was destroyed finds
// it gone afterwards, though its thread's queue lives on.
TEST(PostMessage, AWindowUsedBeforeItWasDestroyedIsGone) {
    RecordingWindow doomed;
    ASSERT_TRUE(postMessage(doomed.handle(), kPing, 1, 0));
    dispatchWaiting();
    ASSERT_EQ(doomed.received().size(), 1u);
    ASSERT_TRUE(destroyWindow(doomed.handle()));

    setLastError(kErrorSuccess);
    EXPECT_FALSE(postMessage(doomed.handle(), kPing, 2, 0));
    EXPECT_EQ(lastError(), kErrorInvalidHandle);
    EXPECT_FALSE(isWindow(doomed.handle()));
    // Dispatching to the destroyed handle returns 0 without calling the procedure.
    EXPECT_EQ(dispatchMessage({doomed.handle(), kPing, 3, 0}), 0);
    EXPECT_EQ(doomed.received().size(), 1u);
}

// The procedure's own run keeps it alive; a loop inside it must still find the window gone.
TEST(PostMessage, AWindowDestroyedInsideItsProcedureGetsNoMoreFromALoopThere) {
    int calls = 0;
    uint32_t self = 0;
    self = createWindow([&](uint32_t window, uint32_t, uintptr_t, intptr_t) -> intptr_t {
        if (++calls == 1) {
            destroyWindow(window);
            // This nested dispatch must not reach the procedure, so calls stays at one.
            dispatchMessage({window, kPing, 2, 0});
        }
        return 0;
    });
    ASSERT_NE(self, 0u);
    dispatchMessage({self, kPing, 1, 0});
    EXPECT_EQ(calls, 1);
}

TEST(PostMessage, MessagesQueuedForADestroyedWindowAreDropped) {
    RecordingWindow kept;
    RecordingWindow doomed;
    ASSERT_TRUE(postMessage(doomed.handle(), kPing, 1, 0));
    ASSERT_TRUE(postMessage(kept.handle(), kPing, 2, 0));
    ASSERT_TRUE(postMessage(doomed.handle(), kPing, 3, 0));
    Message takenBeforeDestroy;
    // Both windows share the thread's queue in post order, so this takes doomed's first message.
    ASSERT_TRUE(getMessage(takenBeforeDestroy, 0));
    ASSERT_TRUE(destroyWindow(doomed.handle()));

    // The message was taken before the destroy but is dispatched after it, and it still is not
    // delivered.
    EXPECT_EQ(dispatchMessage(takenBeforeDestroy), 0);
    dispatchWaiting();
    EXPECT_TRUE(doomed.received().empty());
    EXPECT_EQ(kept.received(), (std::vector<Message>{{kept.handle(), kPing, 2, 0}}));
}

TEST(MessageLoop, APostFromAnotherThreadWakesABlockedGetMessage) {
    RecordingWindow window;
    std::thread poster([&] {
        std::this_thread::sleep_for(20ms);
        postMessage(window.handle(), kPing, 7, -7);
    });
    Message message;
    // Blocks with a 60000 ms limit; the post made 20 ms later from another thread must end the
    // wait.
    const bool got = getMessage(message, 60000);
    poster.join();
    ASSERT_TRUE(got);
    EXPECT_EQ(message, (Message{window.handle(), kPing, 7, -7}));
}

// A thread that never handed its wake descriptor out sleeps on its queue rather than on the
// descriptor: whatever falls into the queue must still wake it.
TEST(MessageLoop, EverySourceWakesAThreadThatNeverHandedItsWakeFdOut) {
    struct Case {
        const char* source;
        bool fakeClock;
        // Runs on the waiting thread before getMessage, for instance to set a timer there.
        std::function<void(uint32_t window)> beforeTheWait;
        // Runs on a second thread that starts just before the wait.
        std::function<void(uint32_t window)> fromAnotherThread;
        uint32_t expected;
    };
    const auto none = [](uint32_t) {};
    // Created only for the fake-clock case and reset after each case, so the other cases run on
    // the real clock. The last case's lambda therefore captures it by reference.
    std::optional<FakeClockScope> fake;
    const Case cases[] = {
        {"a post", false, none,
         [](uint32_t window) {
             std::this_thread::sleep_for(20ms);
             postMessage(window, kPing, 0, 0);
         },
         kPing},
        {"a timer on the real clock set before", false,
         [](uint32_t window) { setWindowTimer(window, 5, 30); }, none, WM_TIMER},
        {"a timer set from another thread", false, none,
         [](uint32_t window) {
             std::this_thread::sleep_for(20ms);
             setWindowTimer(window, 5, 10);
         },
         WM_TIMER},
        {"a fake clock moved past a timer", true,
         [](uint32_t window) { setWindowTimer(window, 5, 250); },
         [&fake](uint32_t) {
             std::this_thread::sleep_for(20ms);
             // Moving the fake clock by 250 ms brings the 250 ms timer due without any real time
             // passing.
             fake->advance(250);
         },
         WM_TIMER},
    };
    for (const Case& test : cases) {
        if (test.fakeClock) {
            fake.emplace();
        }
        Message message;
        bool got = false;
        std::chrono::steady_clock::duration waited{};
        // Each case runs on a new thread, whose queue has never handed its wake descriptor out.
        std::thread([&] {
            RecordingWindow window;
            test.beforeTheWait(window.handle());
            std::thread other(test.fromAnotherThread, window.handle());
            const auto start = std::chrono::steady_clock::now();
            got = getMessage(message, 60000);
            waited = std::chrono::steady_clock::now() - start;
            other.join();
            killWindowTimer(window.handle(), 5);
        }).join();
        fake.reset();
        EXPECT_TRUE(got) << test.source;
        EXPECT_EQ(message.message, test.expected) << test.source;
        // A missed wake still finds the message, but only once the wait has timed out.
        EXPECT_LT(waited, 30s) << test.source << " woke the thread only at its time-out";
    }
}

TEST(MessageLoop, AWakeFdHandedOutLateIsReadableForWhatAlreadyWaits) {
    std::thread([] {
        RecordingWindow window;
        ASSERT_TRUE(postMessage(window.handle(), kPing, 1, 0));
        // The descriptor is requested only after a message already waits, yet it must read as
        // ready at once.
        const int wakeFd = messageWakeFd();
        EXPECT_TRUE(isReadable(wakeFd));
        dispatchWaiting();
        EXPECT_FALSE(isReadable(wakeFd));
        EXPECT_EQ(window.received().size(), 1u);
    }).join();
}

TEST(MessageLoop, WakeFdIsReadableUntilTheQueueIsDrained) {
    RecordingWindow window;
    const int wakeFd = messageWakeFd();
    dispatchWaiting();
    EXPECT_FALSE(isReadable(wakeFd));

    std::thread poster([&] {
        postMessage(window.handle(), kPing, 1, 0);
        postMessage(window.handle(), kPing, 2, 0);
    });
    // Waits up to 60000 ms for the descriptor; the two posts from the other thread make it
    // readable.
    EXPECT_TRUE(isReadable(wakeFd, 60000));
    poster.join();

    Message message;
    ASSERT_TRUE(peekMessage(message, PeekMode::Remove));
    dispatchMessage(message);
    // With one of two messages taken out the descriptor stays readable; only an empty queue clears
    // it.
    EXPECT_TRUE(isReadable(wakeFd)) << "one message is still waiting";
    dispatchWaiting();
    EXPECT_FALSE(isReadable(wakeFd));
    EXPECT_EQ(window.received().size(), 2u);
}

// Once handed out, the descriptor is what a foreign loop sleeps on: it must turn readable
// when a timer on the real clock falls due, and not before.
TEST(MessageLoop, AWakeFdHandedOutTurnsReadableWhenATimerFallsDueNotBefore) {
    std::thread([] {
        RecordingWindow window;
        const int wakeFd = messageWakeFd();
        dispatchWaiting();
        ASSERT_TRUE(setWindowTimer(window.handle(), 1, 60000));
        // A 50 ms wait must not see the timer due in 60000 ms; the 30 ms timer then wakes the
        // descriptor.
        EXPECT_FALSE(isReadable(wakeFd, 50)) << "a timer a minute away";
        ASSERT_TRUE(setWindowTimer(window.handle(), 2, 30));
        EXPECT_TRUE(isReadable(wakeFd, 60000));
        dispatchWaiting();
        ASSERT_FALSE(window.received().empty());
        // The timer's id arrives in wParam, so 2 shows that the nearer timer fired first.
        EXPECT_EQ(window.received().front().wParam, 2u);
    }).join();
}

TEST(MessageLoop, QuitComesAfterThePostedMessages) {
    RecordingWindow window;
    ASSERT_TRUE(postMessage(window.handle(), kPing, 1, 0));
    // The quit is requested between two posts, yet it comes out only after both.
    postQuitMessage(3);
    ASSERT_TRUE(postMessage(window.handle(), kPing, 2, 0));
    EXPECT_TRUE(isReadable(messageWakeFd()));

    Message message;
    ASSERT_TRUE(getMessage(message, 0));
    EXPECT_EQ(message.wParam, 1u);
    ASSERT_TRUE(getMessage(message, 0));
    EXPECT_EQ(message.wParam, 2u);
    // PeekMode::Keep shows the quit without taking it out.
    ASSERT_TRUE(peekMessage(message, PeekMode::Keep));
    EXPECT_EQ(message.message, WM_QUIT);
    // getMessage returns false for the quit and fills the message with window 0, WM_QUIT and the
    // exit code 3 in wParam.
    EXPECT_FALSE(getMessage(message, 0));
    EXPECT_EQ(message, (Message{0, WM_QUIT, 3, 0}));
    // With the queue empty and no wait, the next call fails and leaves message number 0.
    EXPECT_FALSE(getMessage(message, 0));
    EXPECT_EQ(message.message, 0u) << "the quit request is taken once";
}

TEST(MessageLoop, DispatchRunsTheProcedureAndReturnsItsResult) {
    uint32_t seenWindow = 0;
    const uint32_t window =
        createWindow([&](uint32_t self, uint32_t message, uintptr_t wParam, intptr_t lParam) {
            seenWindow = self;
            return static_cast<intptr_t>(message + wParam) + lParam;
        });
    // The procedure returns kPing + 10 + (-1), so the dispatch result must be kPing + 9.
    EXPECT_EQ(dispatchMessage(Message{window, kPing, 10, -1}), static_cast<intptr_t>(kPing + 9));
    EXPECT_EQ(seenWindow, window);
    destroyWindow(window);
}

TEST(MessageLoop, RunUntilPumpsUntilThePredicateHoldsOrTimeRunsOut) {
    RecordingWindow window;
    std::thread poster([&] {
        for (intptr_t seq = 0; seq < 3; ++seq) {
            std::this_thread::sleep_for(5ms);
            postMessage(window.handle(), kPing, 0, seq);
        }
    });
    EXPECT_TRUE(runUntil([&] { return window.received().size() == 3; }, 60000));
    poster.join();

    // With nothing to wait for, a 20 ms limit runs out and returns false.
    EXPECT_FALSE(runUntil([] { return false; }, 20));

    postQuitMessage(5);
    // A pending quit ends runUntil early with false, though its limit is a minute and the
    // predicate never holds.
    EXPECT_FALSE(runUntil([] { return false; }, 60000));
    Message message;
    EXPECT_FALSE(getMessage(message, 0));
    EXPECT_EQ(message, (Message{0, WM_QUIT, 5, 0})) << "the quit request is left for the loop";
}

TEST(Window, ProcedureRunsOnTheThreadThatCreatedTheWindow) {
    std::promise<uint32_t> created;
    std::thread::id ranOn;
    std::thread owner([&] {
        const uint32_t window = createWindow([&](uint32_t, uint32_t, uintptr_t, intptr_t) {
            ranOn = std::this_thread::get_id();
            // The quit ends the owner's loop below after this one message.
            postQuitMessage(0);
            return intptr_t{0};
        });
        created.set_value(window);
        Message message;
        while (getMessage(message, 60000)) {
            dispatchMessage(message);
        }
    });
    const std::thread::id ownerId = owner.get_id();
    // The post from the main thread must be handled on the owner thread, which ranOn checks.
    EXPECT_TRUE(postMessage(created.get_future().get(), kPing, 0, 0));
    owner.join();
    EXPECT_EQ(ranOn, ownerId);
}

TEST(Window, EndsWithItsThread) {
    uint32_t window = 0;
    std::thread([&] {
        // The window's thread ends right after creating it, which ends the window too.
        window = createWindow([](uint32_t, uint32_t, uintptr_t, intptr_t) { return intptr_t{0}; });
    }).join();
    ASSERT_NE(window, 0u);
    EXPECT_FALSE(isWindow(window));
    setLastError(kErrorSuccess);
    EXPECT_FALSE(postMessage(window, kPing, 0, 0));
    EXPECT_EQ(lastError(), kErrorInvalidHandle);
}

TEST(Window, CreateRefusesAnEmptyProcedure) {
    setLastError(kErrorSuccess);
    // An empty WindowProcedure yields handle 0 and kErrorInvalidParameter.
    EXPECT_EQ(createWindow(WindowProcedure{}), 0u);
    EXPECT_EQ(lastError(), kErrorInvalidParameter);
}

} // namespace
} // namespace platform
