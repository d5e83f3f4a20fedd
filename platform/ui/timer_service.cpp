/*
 * Chooses the timer service in force and keeps timer periods in range.
 */
#include "platform/ui/timer_service.h"

#include "platform/ui/qt_timer_service.h"

#include <algorithm>
#include <cstdint>

namespace ui {

namespace {

TimerService* installed = nullptr;

} // namespace

TimerService& timerService() {
    if (installed != nullptr) {
        return *installed;
    }
    // Made on first use when no service is installed, and kept for the rest of the process.
    static QtTimerService qtTimers;
    return qtTimers;
}

void setTimerService(TimerService* replacement) {
    installed = replacement;
}

uint32_t limitTimerPeriod(uint32_t periodMs) {
    constexpr uint32_t kMinimumMs = 10;
    constexpr uint32_t kMaximumMs = INT32_MAX;
    // For example, 0 becomes 10 while 5000 stays 5000.
    return std::clamp(periodMs, kMinimumMs, kMaximumMs);
}

} // namespace ui
