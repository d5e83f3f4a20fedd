#pragma once

#include <cstdint>

// Window timers by number: a windowed control sets timer n and gets WMTimer(n) every
// period until it kills it; setting a number again restarts it with the new period.
// The service is replaceable, so tests run timers on a clock of their own. GUI thread
// only.
namespace ui {

class TimerTarget {
public:
    virtual void WMTimer(uintptr_t id) = 0;

protected:
    ~TimerTarget() = default;
};

class TimerService {
public:
    virtual ~TimerService() = default;
    // Periods are kept within 10 ms and INT32_MAX ms, as on the original desktop.
    // Throws OutOfResources("Not enough timers available") when no timer can be had.
    virtual void setTimer(TimerTarget& target, uintptr_t id, uint32_t periodMs) = 0;
    // False when the target has no timer under that number.
    virtual bool killTimer(TimerTarget& target, uintptr_t id) = 0;
    // Timers die with their target: its destructor calls this.
    virtual void killTimers(TimerTarget& target) = 0;
};

// The service in force: Qt's timers unless a test installed another.
TimerService& timerService();
// Installs a service for the whole process (nullptr restores Qt's). Timers set on the
// previous service stay there.
void setTimerService(TimerService* replacement);

uint32_t limitTimerPeriod(uint32_t periodMs);

} // namespace ui
