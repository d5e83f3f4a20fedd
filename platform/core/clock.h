#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

// Wall-clock and monotonic time behind one injectable clock, so that tests can
// set the time of day and move timers forward without waiting.
namespace platform {

struct LocalTime {
    uint16_t year = 1899;
    uint16_t month = 12;    // 1 to 12
    uint16_t dayOfWeek = 6; // 0 Sunday to 6 Saturday
    uint16_t day = 30;      // 1 to 31
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;

    bool operator==(const LocalTime&) const = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime localTime() const = 0;
    // Milliseconds on a steady scale with an arbitrary origin.
    virtual uint64_t monotonicMs() const = 0;
    // A real clock lets timer threads sleep on the system's steady clock; a fake
    // one only moves when a test advances it.
    virtual bool isReal() const = 0;
};

// The clock in force; the system clock unless a test installed another.
const Clock& clock();
// Installs a clock for the whole process (nullptr restores the system clock).
// Timer threads are told, so that they re-read the time.
void setClock(const Clock* replacement);

LocalTime localTime();
uint32_t tickCount();
uint64_t tickCount64();

// Timer threads subscribe here to learn that a fake clock moved or was replaced.
using ClockListener = std::function<void()>;
uint64_t addClockListener(ClockListener listener);
void removeClockListener(uint64_t id);
void notifyClockChanged();

// A clock that stands still until a test moves it.
class FakeClock : public Clock {
public:
    explicit FakeClock(LocalTime start = {2026, 12, 0, 13, 7, 30, 0, 0}, uint64_t startMs = 1000);
    LocalTime localTime() const override;
    uint64_t monotonicMs() const override;
    bool isReal() const override { return false; }

    void setLocalTime(const LocalTime& time);
    // Moves both the time of day and the monotonic scale, then wakes timer threads.
    void advance(uint64_t ms);

private:
    mutable std::mutex mutex_;
    LocalTime now_;
    uint64_t ms_;
};

// The class library's date-time value: days since 1899-12-30, the time of day as
// the fraction.
double toDateTime(const LocalTime& time);
LocalTime fromDateTime(double value);
LocalTime addMilliseconds(const LocalTime& time, uint64_t ms);

// The processor's time-stamp counter (0 where the processor has none).
uint64_t readTimeStampCounter();

} // namespace platform
