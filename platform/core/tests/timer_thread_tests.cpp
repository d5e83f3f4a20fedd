/*
 * Tests setTimer, killTimer and drainTimers in two groups. TimerOnFakeClock runs under
 * FakeClockScope: advance moves the fake clock, and drainTimers waits until the timer thread has
 * fired what fell due, so counts read right after are exact. TimerOnRealClock uses wall time with
 * long limits and promises to learn when callbacks ran on the timer thread. CallLog records
 * callback arguments under a mutex, because callbacks write on the timer thread while the test
 * reads. The tests pin down these rules: ids are nonzero and increasing, one-shots are spent once
 * their callback starts, periodic timers skip missed periods and keep their beat, and a kill does
 * not wait for a running callback while a drain does.
 */
#include "platform/core/errors.h"
#include "platform/core/timer_thread.h"

#include "message_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

// The calls a timer callback received, read by the test after drainTimers().
class CallLog {
public:
    TimerCallback callback() {
        // The callback captures this, so the log must outlive every timer that can still call it.
        return [this](uint32_t timerId, uintptr_t userValue) {
            std::lock_guard lock(mutex_);
            calls_.emplace_back(timerId, userValue);
        };
    }
    // Returns a copy, so the caller reads it without holding the lock.
    std::vector<std::pair<uint32_t, uintptr_t>> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    size_t count() const { return calls().size(); }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<uint32_t, uintptr_t>> calls_;
};

class TimerOnFakeClock : public ::testing::Test {
protected:
    // Moves the clock and waits until the timer thread has fired what fell due.
    void advance(uint64_t ms) {
        clock_.advance(ms);
        // An ASSERT inside a void helper only leaves advance; the failure is recorded, but the
        // test body carries on.
        ASSERT_TRUE(drainTimers());
    }

    FakeClockScope clock_;
};

TEST_F(TimerOnFakeClock, OneShotFiresOnceWhenItsDelayHasPassed) {
    CallLog log;
    // 0 means failure; 42 is the user value handed back to the callback with the id.
    const uint32_t id = setTimer(1000, TimerKind::OneShot, log.callback(), 42);
    ASSERT_NE(id, 0u);
    advance(999);
    EXPECT_EQ(log.count(), 0u);
    // The timer fires when the clock reaches exactly 1000 ms, not only after it passes that point.
    advance(1);
    EXPECT_EQ(log.calls(), (std::vector<std::pair<uint32_t, uintptr_t>>{{id, 42}}));
    advance(5000);
    EXPECT_EQ(log.count(), 1u);

    // The error is cleared first, so the check proves killTimer set it.
    setLastError(kErrorSuccess);
    EXPECT_FALSE(killTimer(id)) << "a one-shot that fired is finished";
    EXPECT_EQ(lastError(), kErrorInvalidParameter);
}

TEST_F(TimerOnFakeClock, PeriodicFiresOncePerPeriodAndSkipsMissedPeriods) {
    CallLog log;
    const uint32_t id = setTimer(100, TimerKind::Periodic, log.callback());
    ASSERT_NE(id, 0u);
    for (int period = 0; period < 10; ++period) {
        advance(100);
    }
    EXPECT_EQ(log.count(), 10u);
    // Calls came at 100 through 1000. Moving to 2000 passes the periods at 1100 to 2000, yet gives
    // one call; the next is due at 2100, so 2099 gives none and 2100 gives one.
    advance(1000);
    EXPECT_EQ(log.count(), 11u) << "ten periods late gives one call, not a burst";
    // Still on its beat of whole periods from the start.
    advance(99);
    EXPECT_EQ(log.count(), 11u);
    advance(1);
    EXPECT_EQ(log.count(), 12u);

    EXPECT_TRUE(killTimer(id));
    advance(1000);
    EXPECT_EQ(log.count(), 12u);
}

// Each round makes a periodic timer that is killed unfired and a one-shot that fires, so 50 calls
// are expected. Ids must rise strictly across both kinds, so killing a timer does not free its id,
// and a nonzero first id plus that rise keeps every id nonzero.
TEST_F(TimerOnFakeClock, IdsAreNeverZeroAndNeverReused) {
    CallLog log;
    std::vector<uint32_t> ids;
    for (int round = 0; round < 50; ++round) {
        const uint32_t killed = setTimer(10, TimerKind::Periodic, log.callback());
        ASSERT_TRUE(killTimer(killed));
        const uint32_t fired = setTimer(10, TimerKind::OneShot, log.callback());
        advance(10);
        ids.push_back(killed);
        ids.push_back(fired);
    }
    EXPECT_EQ(log.count(), 50u);
    EXPECT_NE(ids.front(), 0u);
    for (size_t i = 1; i < ids.size(); ++i) {
        EXPECT_GT(ids[i], ids[i - 1]);
    }
}

TEST_F(TimerOnFakeClock, RefusesBadArgumentsAndUnknownIds) {
    CallLog log;
    setLastError(kErrorSuccess);
    // A zero delay and an empty callback are each refused with 0 and kErrorInvalidParameter.
    EXPECT_EQ(setTimer(0, TimerKind::OneShot, log.callback()), 0u);
    EXPECT_EQ(lastError(), kErrorInvalidParameter);
    setLastError(kErrorSuccess);
    EXPECT_EQ(setTimer(10, TimerKind::Periodic, TimerCallback{}), 0u);
    EXPECT_EQ(lastError(), kErrorInvalidParameter);

    const uint32_t live = setTimer(10, TimerKind::Periodic, log.callback());
    ASSERT_TRUE(killTimer(live));
    // Refused ids: 0, one already killed, and one the test was never given.
    for (const uint32_t id : {0u, live, live + 1000}) {
        setLastError(kErrorSuccess);
        EXPECT_FALSE(killTimer(id)) << id;
        EXPECT_EQ(lastError(), kErrorInvalidParameter) << id;
    }
}

TEST_F(TimerOnFakeClock, CallbacksMaySetAndKillTimersTheirOwnIncluded) {
    // A periodic timer that kills itself on its third call.
    int selfCalls = 0;
    bool selfKilled = false;
    // Calls come at 100, 200 and 300 ms; the kill in the third succeeds, so later steps add none
    // and a kill from outside then fails.
    const uint32_t self = setTimer(100, TimerKind::Periodic, [&](uint32_t id, uintptr_t) {
        if (++selfCalls == 3) {
            selfKilled = killTimer(id);
        }
    });
    // A one-shot that re-arms a fresh one-shot, as a watchdog does after each block.
    CallLog rearmed;
    bool spentOneShotKilled = true;
    // Killing itself from its own callback returns false; the new one-shot is due at 200 ms and
    // fires once with 7, since it sets no further timer.
    setTimer(100, TimerKind::OneShot, [&](uint32_t id, uintptr_t) {
        spentOneShotKilled = killTimer(id);
        setTimer(100, TimerKind::OneShot, rearmed.callback(), 7);
    });
    // Due together: the first set runs first and kills the second before it fires.
    CallLog victim;
    uint32_t victimId = 0;
    bool victimKilled = false;
    setTimer(100, TimerKind::OneShot,
             [&](uint32_t, uintptr_t) { victimKilled = killTimer(victimId); });
    // victimId is filled in before the first advance, so the killer's callback reads the real id
    // through its reference.
    victimId = setTimer(100, TimerKind::Periodic, victim.callback());

    for (int step = 0; step < 5; ++step) {
        advance(100);
    }
    EXPECT_EQ(selfCalls, 3);
    EXPECT_TRUE(selfKilled);
    EXPECT_FALSE(killTimer(self));
    EXPECT_FALSE(spentOneShotKilled) << "a one-shot is spent once its callback starts";
    ASSERT_EQ(rearmed.count(), 1u);
    EXPECT_EQ(rearmed.calls().front().second, 7u);
    EXPECT_TRUE(victimKilled);
    EXPECT_EQ(victim.count(), 0u);
}

// On the timer thread, drainTimers would wait for the callback it runs in, so it returns false
// with kErrorBusy instead. lastError is read inside the callback because errors are kept per
// thread.
TEST_F(TimerOnFakeClock, DrainFromInsideACallbackFailsAtOnce) {
    bool drained = true;
    uint32_t error = kErrorSuccess;
    setTimer(10, TimerKind::OneShot, [&](uint32_t, uintptr_t) {
        drained = drainTimers();
        error = lastError();
    });
    // The outer drain in advance still succeeds after the callback returns.
    advance(10);
    EXPECT_FALSE(drained);
    EXPECT_EQ(error, kErrorBusy);
}

TEST(TimerOnRealClock, OneShotAndPeriodicFire) {
    std::promise<uint32_t> oneShotFired;
    const uint32_t oneShot = setTimer(20, TimerKind::OneShot,
                                      [&](uint32_t id, uintptr_t) { oneShotFired.set_value(id); });
    std::atomic<int> periodicCalls{0};
    std::promise<void> periodicThrice;
    const uint32_t periodic = setTimer(5, TimerKind::Periodic, [&](uint32_t, uintptr_t) {
        // Only the third call fulfils the promise, so later periodic calls never set it a second
        // time.
        if (++periodicCalls == 3) {
            periodicThrice.set_value();
        }
    });
    auto fired = oneShotFired.get_future();
    ASSERT_EQ(fired.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(fired.get(), oneShot);
    ASSERT_EQ(periodicThrice.get_future().wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(killTimer(periodic));
    // Killing then draining keeps any late callback from touching the promises and counter on this
    // stack after the test returns.
    ASSERT_TRUE(drainTimers());
}

// The thread sleeps until its earliest timer. A timer due sooner must wake it; one due later
// than a killed timer the thread still sleeps for must fire once the thread wakes for nothing.
TEST(TimerOnRealClock, ATimerFiresWhenDueWhateverTheThreadSleepsFor) {
    const TimerCallback nothing = [](uint32_t, uintptr_t) {};
    // The user value carries a pointer to a promise that stays alive until the test has waited on
    // it.
    const TimerCallback fulfil = [](uint32_t, uintptr_t promise) {
        reinterpret_cast<std::promise<void>*>(promise)->set_value();
    };
    // The thread then sleeps toward this 120 s timer, so the 30 ms timer set later must wake it
    // early.
    const uint32_t far = setTimer(120000, TimerKind::OneShot, nothing);
    std::this_thread::sleep_for(20ms);
    std::promise<void> soonerFired;
    setTimer(30, TimerKind::OneShot, fulfil, reinterpret_cast<uintptr_t>(&soonerFired));
    EXPECT_EQ(soonerFired.get_future().wait_for(60s), std::future_status::ready);

    // After this timer is killed, the thread may still be sleeping toward its 100 ms due time; the
    // timer due about 320 ms after its setting must still fire after that empty wake.
    const uint32_t killed = setTimer(100, TimerKind::OneShot, nothing);
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(killTimer(killed));
    std::promise<void> laterFired;
    setTimer(300, TimerKind::OneShot, fulfil, reinterpret_cast<uintptr_t>(&laterFired));
    EXPECT_EQ(laterFired.get_future().wait_for(60s), std::future_status::ready);
    // The far timer is killed so it cannot fire after the test.
    EXPECT_TRUE(killTimer(far));
    ASSERT_TRUE(drainTimers());
}

TEST(TimerOnRealClock, KillDoesNotWaitForTheCallbackAndDrainDoes) {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> calls{0};
    std::atomic<bool> releasedInTime{false};
    std::atomic<bool> finished{false};
    // With a 1 ms period, only the first call does anything. Release comes only after killTimer
    // has returned, so a kill that waited for this callback would leave releasedInTime false once
    // the 60 s run out. The drain must then outlast the 50 ms sleep for finished to be true. calls
    // of 1 shows no second call started, either during the first or after the kill.
    const uint32_t id = setTimer(1, TimerKind::Periodic, [&](uint32_t, uintptr_t) {
        if (++calls > 1) {
            return;
        }
        entered.set_value();
        // Released only after killTimer returned: a kill that waited for this
        // callback would hold the release back until this wait gives up.
        releasedInTime = released.wait_for(60s) == std::future_status::ready;
        std::this_thread::sleep_for(50ms);
        finished = true;
    });
    ASSERT_EQ(entered.get_future().wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(killTimer(id)) << "a periodic timer stays live while its callback runs";
    release.set_value();
    ASSERT_TRUE(drainTimers());
    EXPECT_TRUE(finished) << "drain returned while the callback still ran";
    EXPECT_TRUE(releasedInTime);
    EXPECT_EQ(calls.load(), 1);
}

// The receiver library's shutdown: kill a watchdog that may be firing right now,
// drain, then free what the callback uses. No callback may start after the drain.
TEST(TimerOnRealClock, AKillRacingAFiringTimerStopsIt) {
    struct Probe {
        std::atomic<int> calls{0};
        std::atomic<bool> drained{false};
        std::atomic<int> callsAfterDrain{0};
    };
    // Even rounds use periodic timers and odd rounds one-shots, each due in 1 ms and killed after
    // a pause of 0 to 1500 µs, so the kill lands before, during or after a firing.
    constexpr int kRounds = 300;
    std::vector<std::unique_ptr<Probe>> probes;
    // Probes stay in probes for the whole test, so a late callback is counted instead of touching
    // freed memory.
    const TimerCallback callback = [](uint32_t, uintptr_t userValue) {
        auto* probe = reinterpret_cast<Probe*>(userValue);
        if (probe->drained) {
            ++probe->callsAfterDrain;
        }
        ++probe->calls;
    };
    // A fixed seed gives the same pauses on each run.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> pauseUs(0, 1500);
    for (int round = 0; round < kRounds; ++round) {
        auto& probe = probes.emplace_back(std::make_unique<Probe>());
        const TimerKind kind = round % 2 == 0 ? TimerKind::Periodic : TimerKind::OneShot;
        const uint32_t id = setTimer(1, kind, callback, reinterpret_cast<uintptr_t>(probe.get()));
        ASSERT_NE(id, 0u);
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
        const bool killed = killTimer(id);
        ASSERT_TRUE(drainTimers());
        // Set after the drain: any callback that starts from here on counts as late.
        probe->drained = true;
        if (kind == TimerKind::Periodic) {
            EXPECT_TRUE(killed) << round;
        } else {
            // Killed before it started, or spent because it had started and, after
            // the drain, returned.
            EXPECT_EQ(probe->calls.load(), killed ? 0 : 1) << round;
        }
    }
    // The final pause and drain give any late callback time to run and be counted before the
    // check.
    std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(drainTimers());
    for (int round = 0; round < kRounds; ++round) {
        EXPECT_EQ(probes[round]->callsAfterDrain.load(), 0) << round;
    }
}

} // namespace
} // namespace platform
