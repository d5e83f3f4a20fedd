/*
 * Tests window timers through windowed controls. In the fixture, scope_ provides a fake service
 * whose clock moves only when a test calls advance(), and the two controls log every WMTimer with
 * that clock's time. The last test uses Qt's real timers and waits on the event loop.
 */
#include "platform/ui/exceptions.h"
#include "platform/ui/win_control.h"

#include "platform/ui/testing/ui_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ui {
namespace {

// A windowed control that writes down its timers, with the service's time, and may act
// in its handler.
class TimedControl : public WinControl {
public:
    // With a null clock, as for Qt's timers, the log entries carry no "@time" part.
    TimedControl(std::vector<std::string>& log, std::string name, const FakeTimerService* clock)
        : WinControl(nullptr), log_(log), name_(std::move(name)), clock_(clock) {}

    // Each entry is the name, the timer number and the time, as "b2@100". It is logged before
    // onTimer runs, so whatever the handler does shows only in later entries.
    void WMTimer(uintptr_t id) override {
        log_.push_back(name_ + std::to_string(id) +
                       (clock_ != nullptr ? "@" + std::to_string(clock_->now()) : ""));
        if (onTimer) {
            onTimer(id);
        }
    }

    std::function<void(uintptr_t)> onTimer;

private:
    std::vector<std::string>& log_;
    std::string name_;
    const FakeTimerService* clock_;
};

class FakeTimers : public ::testing::Test {
protected:
    // scope_ is declared before the controls, so it is built before them and destroyed after them.
    // Each control's destructor calls killTimers on the service.
    FakeTimersScope scope_;
    FakeTimerService& timers_ = scope_.timers;
    std::vector<std::string> log_;
    TimedControl a_{log_, "a", &timers_};
    TimedControl b_{log_, "b", &timers_};
};

TEST_F(FakeTimers, FireInTheOrderOfTheirDueTimesAndRepeat) {
    a_.SetTimer(1, 250);
    b_.SetTimer(2, 100);
    // Timers due at the same moment fire in the order they were set, so b2 comes before a3.
    a_.SetTimer(3, 100); // due with b's timer 2, set after it
    timers_.advance(300);
    // Timers 2 and 3 run every 100 ms and fire at 100, 200 and 300. Timer 1 fires once, at 250.
    EXPECT_EQ(log_, (std::vector<std::string>{"b2@100", "a3@100", "b2@200", "a3@200", "a1@250",
                                              "b2@300", "a3@300"}));
    EXPECT_EQ(timers_.now(), 300u);
}

TEST_F(FakeTimers, AHandlerMayRearmItsTimerOrKillAnotherDueAtTheSameMoment) {
    // The tuning knob's pattern: first step after 250 ms, then every 50 ms.
    a_.onTimer = [&](uintptr_t id) {
        if (id == 1 && timers_.now() == 250) {
            // Rearming at 250 gives 300, 350 and 400. It also places a1 after b2 among the timers
            // due at 400.
            a_.SetTimer(1, 50);
        }
    };
    b_.onTimer = [&](uintptr_t) { a_.KillTimer(4); };
    a_.SetTimer(1, 250);
    b_.SetTimer(2, 400);
    a_.SetTimer(4, 400); // due with b's, killed by b's handler before it runs
    // At 400, b2 fires first, and its handler kills timer 4 before timer 4 runs. The next a1 would
    // come at 450, which is past 420.
    timers_.advance(420);
    EXPECT_EQ(log_, (std::vector<std::string>{"a1@250", "a1@300", "a1@350", "b2@400", "a1@400"}));
    EXPECT_FALSE(timers_.isSet(a_, 4));
}

TEST_F(FakeTimers, SettingANumberAgainRestartsItAndKillingStopsIt) {
    a_.SetTimer(1, 100);
    timers_.advance(90);
    // At 90 the timer restarts, so it falls due at 190 and not at 100. The next one, at 290, is
    // past 240.
    a_.SetTimer(1, 100);
    timers_.advance(150);
    EXPECT_EQ(log_, (std::vector<std::string>{"a1@190"}));
    EXPECT_TRUE(a_.KillTimer(1));
    // A second kill finds no timer and returns false.
    EXPECT_FALSE(a_.KillTimer(1));
    timers_.advance(1000);
    EXPECT_EQ(log_.size(), 1u);
}

TEST_F(FakeTimers, PeriodsBelowTenMillisecondsRunAtTen) {
    // A period of 0 is raised to 10, giving 10 and 20. The firing at 30 is past 25.
    a_.SetTimer(1, 0);
    timers_.advance(25);
    EXPECT_EQ(log_, (std::vector<std::string>{"a1@10", "a1@20"}));
}

TEST_F(FakeTimers, ARefusedTimerThrowsTheClassLibrarysError) {
    timers_.setRefusing(true);
    try {
        a_.SetTimer(1, 100);
        FAIL() << "no exception";
    } catch (const OutOfResources& error) {
        EXPECT_STREQ(error.what(), "Not enough timers available");
    }
}

TEST_F(FakeTimers, TimersDieWithTheirControl) {
    {
        TimedControl gone(log_, "gone", &timers_);
        // If this timer outlived its control, the log would hold "gone1@10".
        gone.SetTimer(1, 10);
    }
    a_.SetTimer(1, 30);
    timers_.advance(30);
    EXPECT_EQ(log_, (std::vector<std::string>{"a1@30"}));
}

TEST(QtTimers, RepeatUntilKilledAndDieWithTheirControl) {
    std::vector<std::string> log;
    auto control = std::make_unique<TimedControl>(log, "q", nullptr);
    control->SetTimer(9, 10);
    // Waits up to 60 s for three firings.
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.size() >= 3; }, 60000));
    EXPECT_EQ(log.front(), "q9");
    EXPECT_TRUE(control->KillTimer(9));
    const size_t afterKill = log.size();
    control->SetTimer(10, 10);
    // Timer 10 is still set when the control goes. The 50 ms wait shows that neither timer fires
    // after that.
    control.reset();
    QTest::qWait(50);
    EXPECT_EQ(log.size(), afterKill);
}

} // namespace
} // namespace ui
