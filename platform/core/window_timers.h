#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The window timers of one thread's queue: when each is due next. The queue makes
// a WM_TIMER from a due timer only when the thread asks for a message, so a timer
// is pending at most once however long the thread was busy. Not thread-safe: the
// queue guards it.
namespace platform {

class WindowTimers {
public:
    // Smallest period, as on the original desktop: shorter ones would keep a
    // thread's queue permanently busy.
    static constexpr uint32_t kMinimumPeriodMs = 10;

    struct Due {
        uint32_t window;
        uintptr_t number;
    };

    // Sets or replaces (same window and number) a timer first due periodMs after now.
    void set(uint32_t window, uintptr_t number, uint32_t periodMs, uint64_t now);
    bool kill(uint32_t window, uintptr_t number);
    void killAll(uint32_t window);
    bool contains(uint32_t window, uintptr_t number) const;
    bool empty() const { return timers_.empty(); }

    std::optional<uint64_t> nextDue() const;
    // The timer that has been due longest at now, if any. With consume its next due
    // time moves on by whole periods to after now: periods missed are not made up.
    std::optional<Due> takeDue(uint64_t now, bool consume);

private:
    struct Timer {
        uint32_t window;
        uintptr_t number;
        uint32_t periodMs;
        uint64_t due;
    };

    // Among timers due together the one set first, being first in the list, wins.
    static bool dueEarlier(const Timer& a, const Timer& b);
    std::vector<Timer>::iterator find(uint32_t window, uintptr_t number);

    // A thread holds a handful of timers; a vector scanned in full is the cheapest.
    std::vector<Timer> timers_;
};

} // namespace platform
