/*
 * Keeps one thread's window timers as a plain vector in the order they were first set; set, kill
 * and killAll find entries by a linear search on window and number, while nextDue and takeDue scan
 * the whole vector for the smallest due time. Due times are absolute, in the units of the now the
 * caller passes.
 */
#include "platform/core/window_timers.h"

#include <algorithm>

namespace platform {

bool WindowTimers::dueEarlier(const Timer& a, const Timer& b) {
    return a.due < b.due;
}

std::vector<WindowTimers::Timer>::iterator WindowTimers::find(uint32_t window, uintptr_t number) {
    return std::find_if(timers_.begin(), timers_.end(), [&](const Timer& timer) {
        return timer.window == window && timer.number == number;
    });
}

void WindowTimers::set(uint32_t window, uintptr_t number, uint32_t periodMs, uint64_t now) {
    periodMs = std::max(periodMs, kMinimumPeriodMs);
    const Timer timer{window, number, periodMs, now + periodMs};
    // Replacing in place keeps the timer's slot, so among equal due times it still ranks by when
    // its number was first set.
    if (auto existing = find(window, number); existing != timers_.end()) {
        *existing = timer;
    } else {
        timers_.push_back(timer);
    }
}

bool WindowTimers::kill(uint32_t window, uintptr_t number) {
    const auto existing = find(window, number);
    if (existing == timers_.end()) {
        return false;
    }
    timers_.erase(existing);
    return true;
}

void WindowTimers::killAll(uint32_t window) {
    std::erase_if(timers_, [&](const Timer& timer) { return timer.window == window; });
}

bool WindowTimers::contains(uint32_t window, uintptr_t number) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& timer) {
        return timer.window == window && timer.number == number;
    });
}

std::optional<uint64_t> WindowTimers::nextDue() const {
    const auto next = std::min_element(timers_.begin(), timers_.end(), dueEarlier);
    if (next == timers_.end()) {
        return std::nullopt;
    }
    return next->due;
}

std::optional<WindowTimers::Due> WindowTimers::takeDue(uint64_t now, bool consume) {
    const auto next = std::min_element(timers_.begin(), timers_.end(), dueEarlier);
    if (next == timers_.end() || next->due > now) {
        return std::nullopt;
    }
    const Due due{next->window, next->number};
    // Without consume the timer stays due, and the next call answers the same one again.
    if (consume) {
        // Example: due 100, period 30, now 175 gives missed 2 and a next due of 190, the first
        // beat after now.
        const uint64_t missed = (now - next->due) / next->periodMs;
        next->due += (missed + 1) * next->periodMs;
    }
    return due;
}

} // namespace platform
