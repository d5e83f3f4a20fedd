/*
 * Exercises handles, events, multi-object waits, wait sets, held wakes, threads, per-thread last
 * error and critical sections through the platform's public calls. The anonymous-namespace helpers
 * make and close batches of events and start waiter threads that count their releases. They also
 * read a thread's kernel state from /proc, so a test can be sure a waiter is really blocked before
 * it signals. Sleeper builds on those helpers: its constructor returns only once its thread sleeps
 * on one event, and it answers on a second event, which lets the held-wakes tests see whether a
 * wake was delivered. Each test closes the handles it made, and timing checks use generous limits
 * rather than exact times.
 */
#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/core/critical_section.h"
#include "platform/core/event.h"
#include "platform/core/thread.h"

using namespace platform;

namespace {

// Makes count unsignalled events with the given reset mode; the caller owns them and hands them to
// closeAll.
std::vector<Handle> makeEvents(size_t count, bool manualReset) {
    std::vector<Handle> events;
    for (size_t i = 0; i < count; ++i) {
        events.push_back(createEvent(manualReset, false));
    }
    return events;
}

// Return values are discarded, so a handle that is already closed or invalid is simply skipped.
void closeAll(const std::vector<Handle>& handles) {
    for (Handle h : handles) {
        closeHandle(h);
    }
}

// Whether the thread of this process is asleep, as the kernel reports it.
bool isAsleep(pid_t thread) {
    // If the task file cannot be opened, line stays empty, rfind gives npos and the thread is
    // reported as not asleep.
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto end = line.rfind(')'); // the name may hold spaces and parentheses
    // The state letter sits two characters after the last ')': in "1234 (a) b) S 1", the last ')'
    // is at index 10 and index 12 holds 'S'. Only 'S' counts, so a running thread or one in
    // another state reports false.
    return end != std::string::npos && line.size() > end + 2 && line[end + 2] == 'S';
}

// Looks without a wait of its own, which would give the looking thread's held wakes first.
bool becomesSetWithin(Handle event, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // A zero-timeout wait on the manual-reset answer events leaves them set, so polling does not
    // change what it observes.
    while (waitForSingleObject(event, 0) == kWaitTimeout) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void waitUntilAsleep(const std::atomic<pid_t>& thread) {
    // An id of 0 means the thread has not yet published it; there is no time limit, so a thread
    // that never blocks keeps the caller here.
    while (thread.load() == 0 || !isAsleep(thread.load())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Threads that each wait once on event and count themselves in released when it lets them go.
std::vector<std::thread> startWaiters(Handle event, int count, std::atomic<int>& released) {
    std::vector<std::thread> waiters;
    for (int i = 0; i < count; ++i) {
        // released is captured by reference, so the caller must keep it alive until every waiter
        // is joined.
        waiters.emplace_back([event, &released] {
            // A waiter that times out after 10 s or whose wait fails is not counted, which the
            // tests' totals then reveal.
            if (waitForSingleObject(event, 10000) == kWaitObject0) {
                ++released;
            }
        });
    }
    return waiters;
}

} // namespace

// Handle values grow with each creation, so a closed handle's value is not handed out again, and
// calls on it fail with kErrorInvalidHandle instead of reaching a new object.
TEST(Handles, AreNeverReusedAndStaleOnesFail) {
    const Handle first = createEvent(true, false);
    ASSERT_NE(first, kNullHandle);
    ASSERT_TRUE(closeHandle(first));
    const Handle second = createEvent(true, false);
    EXPECT_NE(second, first);
    EXPECT_GT(second, first);

    EXPECT_FALSE(setEvent(first));
    EXPECT_EQ(lastError(), kErrorInvalidHandle);
    EXPECT_FALSE(closeHandle(first));
    EXPECT_EQ(lastError(), kErrorInvalidHandle);
    EXPECT_FALSE(closeHandle(kNullHandle));
    EXPECT_FALSE(closeHandle(kInvalidHandleValue));
    closeHandle(second);
}

// The holder from lookupAs still reaches the Event after its handle is closed, so code that took
// it earlier can still set it.
TEST(Handles, HolderKeepsObjectAfterClose) {
    const Handle h = createEvent(true, false);
    auto held = lookupAs<Event>(h);
    ASSERT_TRUE(held);
    closeHandle(h);
    held->set(); // the holder (a driver) may still signal it
    EXPECT_TRUE(held->isSet());
}

// A manual event stays signalled through any number of successful waits until resetEvent; an auto
// event is cleared by the first successful wait.
TEST(Events, ManualStaysSetAutoIsConsumedByOneWait) {
    const Handle manual = createEvent(true, true);
    EXPECT_EQ(waitForSingleObject(manual, 0), kWaitObject0);
    EXPECT_EQ(waitForSingleObject(manual, 0), kWaitObject0);
    resetEvent(manual);
    EXPECT_EQ(waitForSingleObject(manual, 0), kWaitTimeout);

    const Handle automatic = createEvent(false, true);
    EXPECT_EQ(waitForSingleObject(automatic, 0), kWaitObject0);
    EXPECT_EQ(waitForSingleObject(automatic, 0), kWaitTimeout);
    closeAll({manual, automatic});
}

// Indices are set in the order 63, 40, 17, yet the result is the lowest signalled index:
// kWaitObject0 + 17, then + 40 once 17 is reset. Signalling order does not matter.
TEST(Waits, LowestSignalledIndexWinsAmongSixtyFour) {
    auto events = makeEvents(kMaximumWaitObjects, true);
    EXPECT_EQ(waitForMultipleObjects(events, 0), kWaitTimeout);
    for (size_t i : {63u, 40u, 17u}) {
        setEvent(events[i]);
    }
    EXPECT_EQ(waitForMultipleObjects(events, 0), kWaitObject0 + 17);
    resetEvent(events[17]);
    EXPECT_EQ(waitForMultipleObjects(events, 0), kWaitObject0 + 40);
    closeAll(events);
}

// With auto events 1 and 2 set, the first wait returns index 1 and clears only that event; index 2
// stays set for the next wait, after which nothing is left.
TEST(Waits, OnlyTheWinningAutoEventIsConsumed) {
    auto events = makeEvents(3, false);
    setEvent(events[1]);
    setEvent(events[2]);
    EXPECT_EQ(waitForMultipleObjects(events, 0), kWaitObject0 + 1);
    EXPECT_EQ(waitForMultipleObjects(events, 0), kWaitObject0 + 2);
    EXPECT_EQ(waitForMultipleObjects(events, 0), kWaitTimeout);
    closeAll(events);
}

// A wait set made of such handles fails the same way on every wait.
TEST(Waits, FailOnBadHandlesAndBadCounts) {
    auto events = makeEvents(2, true);
    auto tooMany = makeEvents(kMaximumWaitObjects + 1, true);
    // events[1] + 1000 is a value the test never got from createEvent, so it gives
    // kErrorInvalidHandle; an empty list and one handle more than kMaximumWaitObjects give
    // kErrorInvalidParameter.
    const struct {
        std::vector<Handle> handles;
        uint32_t error;
    } cases[] = {{{events[0], events[1] + 1000}, kErrorInvalidHandle},
                 {{}, kErrorInvalidParameter},
                 {tooMany, kErrorInvalidParameter}};
    for (const auto& [handles, error] : cases) {
        // Streaming handles.size() labels each case in the failure output.
        EXPECT_EQ(waitForMultipleObjects(handles, 0), kWaitFailed) << handles.size();
        EXPECT_EQ(lastError(), error) << handles.size();
        // Building a WaitSet from bad input is not checked here; the failure must come back from
        // every wait on it.
        const WaitSet set(handles);
        for (int wait = 0; wait < 2; ++wait) {
            // Clearing the error before each wait proves that the wait itself set the error again,
            // rather than it being left over.
            setLastError(kErrorSuccess);
            EXPECT_EQ(set.wait(0), kWaitFailed) << handles.size();
            EXPECT_EQ(lastError(), error) << handles.size();
        }
    }
    closeAll(events);
    closeAll(tooMany);
}

// The set answers like waitForMultipleObjects: lowest index first, and the auto event it reports
// is cleared. After events[1] is closed, the set still sees that object signalled, so the set
// keeps its objects rather than just the handle values.
TEST(Waits, AWaitSetAnswersAsAWaitOnItsHandlesAndKeepsItsObjects) {
    auto events = makeEvents(3, false);
    const WaitSet set(events);
    EXPECT_EQ(set.wait(0), kWaitTimeout);
    setEvent(events[2]);
    EXPECT_EQ(set.wait(0), kWaitObject0 + 2);
    EXPECT_EQ(set.wait(0), kWaitTimeout);
    setEvent(events[1]);
    setEvent(events[2]);
    closeHandle(events[1]);
    EXPECT_EQ(set.wait(0), kWaitObject0 + 1);
    EXPECT_EQ(set.wait(0), kWaitObject0 + 2);
    // events[1] was closed above, so only the other two remain to close.
    closeHandle(events[0]);
    closeHandle(events[2]);
}

TEST(Waits, TimeoutElapsesWhenNothingIsSignalled) {
    const Handle h = createEvent(true, false);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(waitForSingleObject(h, 30), kWaitTimeout);
    // The timeout is a lower bound: the wait may not return before 30 ms have passed on the steady
    // clock.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    closeHandle(h);
}

TEST(Waits, SetFromAnotherThreadWakesTheWaiter) {
    auto events = makeEvents(8, true);
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        setEvent(events[5]);
    });
    // kInfinite blocks until the setter signals index 5 about 20 ms later; the result is that
    // index, not just any wake.
    EXPECT_EQ(waitForMultipleObjects(events, kInfinite), kWaitObject0 + 5);
    setter.join();
    closeAll(events);
}

TEST(Waits, EachAutoSetReleasesExactlyOneOfManyWaiters) {
    const Handle event = createEvent(false, false);
    constexpr int kWaiters = 8;
    std::atomic<int> released{0};
    std::vector<std::thread> waiters = startWaiters(event, kWaiters, released);
    // The loop waits for each release before the next set, so a count still equal to i shows that
    // one set freed at most one waiter. A set made before any waiter blocks stays pending on the
    // auto event until one waits.
    for (int i = 1; i <= kWaiters; ++i) {
        setEvent(event);
        while (released.load() < i) {
            std::this_thread::yield();
        }
        EXPECT_EQ(released.load(), i);
    }
    for (auto& t : waiters) {
        t.join();
    }
    closeHandle(event);
}

TEST(Waits, OneSetWakesEveryThreadAsleepOnAManualEvent) {
    // More sleepers than a setter keeps to wake after the lock: the rest are woken under it.
    const Handle event = createEvent(true, false);
    constexpr int kWaiters = 24;
    std::atomic<int> released{0};
    std::vector<std::thread> waiters = startWaiters(event, kWaiters, released);
    // The 50 ms pause lets the waiters block before the set; any that arrive later still pass,
    // because a manual event stays set.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    setEvent(event);
    for (auto& t : waiters) {
        t.join();
    }
    EXPECT_EQ(released.load(), kWaiters);
    // A waiter the set failed to wake would sit out its 10 s timeout uncounted, so this bound
    // catches a missed wake by time as well as by count.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    closeHandle(event);
}

// A thread asleep on `wanted`, which sets `answer` once woken.
class Sleeper {
public:
    Sleeper(Handle wanted, Handle answer)
        : thread_([this, wanted, answer] {
              // The kernel thread id names the /proc task that waitUntilAsleep reads; it goes
              // through an atomic because the constructor reads it on another thread.
              id_ = ::gettid();
              if (waitForSingleObject(wanted, 10000) == kWaitObject0) {
                  setEvent(answer);
              }
          }) {
        // Returning only once the thread sleeps means any later setEvent reaches a blocked waiter
        // instead of racing its arrival.
        waitUntilAsleep(id_);
    }
    // Joining makes the enclosing scope wait for the thread, which takes up to 10 s if it is never
    // woken.
    ~Sleeper() { thread_.join(); }

private:
    // Declared before thread_, so it is already 0 when the thread starts and writes to it.
    std::atomic<pid_t> id_{0};
    std::thread thread_;
};

// While a HeldWakes lives on this thread, its setEvent does not wake the sleeper within 50 ms; the
// wake is delivered when the scope ends or when release() is called.
TEST(Waits, HeldWakesWaitForTheScopeToEnd) {
    const Handle wanted = createEvent(true, false);
    const Handle answer = createEvent(true, false);
    {
        Sleeper sleeper(wanted, answer);
        {
            HeldWakes held;
            setEvent(wanted);
            EXPECT_FALSE(becomesSetWithin(answer, std::chrono::milliseconds(50)))
                << "woken while held";
        }
        EXPECT_TRUE(becomesSetWithin(answer, std::chrono::seconds(5)))
            << "not woken by the scope's end";
    }
    // Both events are reset so the second Sleeper blocks on wanted again and answer starts unset.
    resetEvent(wanted);
    resetEvent(answer);
    {
        Sleeper sleeper(wanted, answer);
        HeldWakes held;
        setEvent(wanted);
        // release() delivers the held wake while held is still alive, so the delivery cannot come
        // from the destructor.
        held.release();
        EXPECT_TRUE(becomesSetWithin(answer, std::chrono::seconds(5))) << "not woken by release()";
    }
    closeAll({wanted, answer});
}

TEST(Waits, AHolderThatWaitsGivesItsHeldWakesFirst) {
    // The woken thread answers what the holder then waits for: held on, neither would move.
    const Handle wanted = createEvent(true, false);
    const Handle answer = createEvent(true, false);
    Sleeper sleeper(wanted, answer);
    HeldWakes held;
    setEvent(wanted);
    // This wait must deliver the held wake first; otherwise the sleeper never sets answer and the
    // wait runs out after 5 s.
    EXPECT_EQ(waitForSingleObject(answer, 5000), kWaitObject0);
    closeAll({wanted, answer});
}

// A thread handle is waitable: it stays unsignalled while the body is blocked on go and becomes
// signalled once the body returns.
TEST(Threads, HandleIsSignalledWhenTheBodyReturns) {
    const Handle go = createEvent(true, false);
    std::atomic<bool> ran{false};
    const Handle thread = createThread(
        [&] {
            waitForSingleObject(go, kInfinite);
            ran = true;
        },
        {"worker", false});
    ASSERT_NE(thread, kNullHandle);
    EXPECT_EQ(waitForSingleObject(thread, 0), kWaitTimeout);
    setEvent(go);
    EXPECT_EQ(waitForSingleObject(thread, 10000), kWaitObject0);
    EXPECT_TRUE(ran);
    closeAll({go, thread});
}

// Created with true in its options, the thread has not run 20 ms later, even though priority and
// affinity changes to it succeed; only resumeThread lets it run.
TEST(Threads, SuspendedThreadRunsOnlyWhenResumed) {
    std::atomic<bool> ran{false};
    const Handle thread = createThread([&] { ran = true; }, {"suspended", true});
    ASSERT_NE(thread, kNullHandle);
    EXPECT_TRUE(setThreadPriority(thread, ThreadPriority::Highest));
    EXPECT_TRUE(setThreadAffinity(thread, 1));
    EXPECT_EQ(waitForSingleObject(thread, 20), kWaitTimeout);
    EXPECT_FALSE(ran);
    resumeThread(thread);
    EXPECT_EQ(waitForSingleObject(thread, 10000), kWaitObject0);
    EXPECT_TRUE(ran);
    // After the end there is nothing left to change; the calls still succeed.
    EXPECT_TRUE(setThreadPriority(thread, ThreadPriority::Idle));
    EXPECT_TRUE(setThreadAffinity(thread, 2));
    closeHandle(thread);
}

TEST(Threads, CreationFailureHookFailsTheNthCreationOnce) {
    // After this call the second createThread fails with kNullHandle and kErrorNotEnoughMemory,
    // and the third succeeds, so the hook fires only once.
    failThreadCreation(2);
    const Handle first = createThread([] {});
    const Handle second = createThread([] {});
    const Handle third = createThread([] {});
    EXPECT_NE(first, kNullHandle);
    EXPECT_EQ(second, kNullHandle);
    EXPECT_EQ(lastError(), kErrorNotEnoughMemory);
    EXPECT_NE(third, kNullHandle);
    for (Handle h : {first, third}) {
        // Waiting before closing lets both bodies finish inside the test.
        waitForSingleObject(h, 10000);
        closeHandle(h);
    }
}

// The exception does not take the process down, and the handle is still signalled when the body
// ends.
TEST(Threads, ExceptionEndsOnlyTheThread) {
    const Handle thread = createThread([] { throw std::runtime_error("lost receiver"); });
    EXPECT_EQ(waitForSingleObject(thread, 10000), kWaitObject0);
    closeHandle(thread);
}

// The new thread starts with kErrorSuccess whatever its creator set, and its own change does not
// reach the main thread.
TEST(Threads, LastErrorIsPerThread) {
    setLastError(kErrorBusy);
    std::thread other([] {
        EXPECT_EQ(lastError(), kErrorSuccess);
        setLastError(kErrorFileNotFound);
    });
    other.join();
    EXPECT_EQ(lastError(), kErrorBusy);
}

TEST(CriticalSections, ExcludeOtherThreadsAndMayBeReentered) {
    CriticalSection section;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                // Entering twice from the same thread must not block, and two leaves are needed to
                // release the section. Four threads × 10000 gives 40000 only if no increment is
                // lost.
                section.enter();
                section.enter();
                ++counter;
                section.leave();
                section.leave();
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(counter, 40000);
}
