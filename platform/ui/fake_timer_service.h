#pragma once

#include "platform/ui/timer_service.h"

#include <cstdint>
#include <vector>

// Window timers on a clock that moves only when a test advances it, so that timed
// behaviour can be checked to the millisecond.
namespace ui {

class FakeTimerService : public TimerService {
public:
    void setTimer(TimerTarget& target, uintptr_t id, uint32_t periodMs) override;
    bool killTimer(TimerTarget& target, uintptr_t id) override;
    void killTimers(TimerTarget& target) override;

    // Moves the clock on by ms, firing every timer that falls due on the way, in the
    // order of their due times (timers due together in the order they were set), each
    // with the clock at its due time. A handler may set and kill timers, its own too: a
    // timer killed is not fired again, not even when it was due at the same moment.
    void advance(uint64_t ms);
    uint64_t now() const { return now_; }

    bool isSet(const TimerTarget& target, uintptr_t id) const;
    // While set, setTimer fails as when the system has no timers left.
    void setRefusing(bool refusing) { refusing_ = refusing; }

private:
    struct Timer {
        TimerTarget* target;
        uintptr_t id;
        uint32_t periodMs;
        uint64_t due;
        uint64_t order; // when it was set, to break ties
    };

    std::vector<Timer>::iterator find(const TimerTarget& target, uintptr_t id);

    std::vector<Timer> timers_;
    uint64_t now_ = 0;
    uint64_t nextOrder_ = 0;
    bool refusing_ = false;
};

} // namespace ui
