/*
 * Keeps timers in a vector, each with its next due time and an order stamp for ties. advance
 * repeatedly picks the earliest due timer, moves the clock to its due time and reschedules it by
 * its period. It then calls the target's WMTimer through guarded, so a throwing handler is
 * reported and the loop goes on.
 */
#include "platform/ui/fake_timer_service.h"

#include "platform/ui/exception_guard.h"
#include "platform/ui/exceptions.h"

#include <algorithm>

namespace ui {

std::vector<FakeTimerService::Timer>::iterator FakeTimerService::find(const TimerTarget& target,
                                                                      uintptr_t id) {
    return std::find_if(timers_.begin(), timers_.end(), [&](const Timer& timer) {
        return timer.target == &target && timer.id == id;
    });
}

// Refusing throws before anything changes, so an existing timer with this id stays set.
void FakeTimerService::setTimer(TimerTarget& target, uintptr_t id, uint32_t periodMs) {
    if (refusing_) {
        throw OutOfResources("Not enough timers available");
    }
    // Setting an id again replaces it: the new period applies, it falls due one period from now,
    // and it takes a new order stamp.
    killTimer(target, id);
    const uint32_t period = limitTimerPeriod(periodMs);
    timers_.push_back(Timer{&target, id, period, now_ + period, nextOrder_++});
}

bool FakeTimerService::killTimer(TimerTarget& target, uintptr_t id) {
    const auto found = find(target, id);
    if (found == timers_.end()) {
        return false;
    }
    timers_.erase(found);
    return true;
}

void FakeTimerService::killTimers(TimerTarget& target) {
    std::erase_if(timers_, [&](const Timer& timer) { return timer.target == &target; });
}

bool FakeTimerService::isSet(const TimerTarget& target, uintptr_t id) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& timer) {
        return timer.target == &target && timer.id == id;
    });
}

void FakeTimerService::advance(uint64_t ms) {
    const uint64_t end = now_ + ms;
    for (;;) {
        // The earliest timer is searched again each round, because a handler may add, kill or
        // reschedule timers.
        const auto next =
            std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
        if (next == timers_.end() || next->due > end) {
            break;
        }
        now_ = next->due;
        // Rescheduled before the handler runs, so that the handler may kill or set it.
        next->due += next->periodMs;
        // A fresh stamp puts a timer after others due at the same moment. For A then B, both every
        // 100 ms, advance(250) fires A, B, A, B.
        next->order = nextOrder_++;
        // Copied out first: the handler may erase or add timers, which can invalidate next.
        TimerTarget* target = next->target;
        const uintptr_t id = next->id;
        guarded([&] { target->WMTimer(id); });
    }
    // The clock reaches the full amount even when no timer fell due on the way.
    now_ = end;
}

} // namespace ui
