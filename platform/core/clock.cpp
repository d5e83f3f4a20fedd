/*
 * Supplies wall-clock and monotonic time through a process-wide clock pointer. The pointer starts
 * at a built-in system clock, and a test can swap in a FakeClock. localTime, tickCount and
 * tickCount64 read whichever clock is installed at the moment of the call. setClock and
 * FakeClock::advance run every registered listener through notifyClockChanged, so timer threads
 * can re-read the time. Calendar arithmetic goes through milliseconds since 1970-01-01, which back
 * both addMilliseconds and the day-fraction date-time values.
 */
#include "platform/core/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <map>
#include <mutex>
#include <sys/time.h>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace platform {

namespace {

class SystemClock : public Clock {
public:
    // One gettimeofday call supplies both the seconds and the microseconds, so the millisecond
    // field belongs to the same second. localtime_r converts in the process time zone without
    // shared static storage.
    LocalTime localTime() const override {
        timeval tv{};
        gettimeofday(&tv, nullptr);
        std::tm parts{};
        localtime_r(&tv.tv_sec, &parts);
        LocalTime t;
        t.year = static_cast<uint16_t>(parts.tm_year + 1900);
        t.month = static_cast<uint16_t>(parts.tm_mon + 1);
        t.dayOfWeek = static_cast<uint16_t>(parts.tm_wday);
        t.day = static_cast<uint16_t>(parts.tm_mday);
        t.hour = static_cast<uint16_t>(parts.tm_hour);
        t.minute = static_cast<uint16_t>(parts.tm_min);
        t.second = static_cast<uint16_t>(parts.tm_sec);
        t.milliseconds = static_cast<uint16_t>(tv.tv_usec / 1000);
        return t;
    }
    uint64_t monotonicMs() const override {
        using namespace std::chrono;
        return static_cast<uint64_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    bool isReal() const override { return true; }
};

const SystemClock systemClock;
// Holds a borrowed pointer: setClock stores the caller's clock without taking ownership, so an
// installed clock must outlive its time in force.
std::atomic<const Clock*> currentClock{&systemClock};

std::mutex listenersMutex;
std::map<uint64_t, ClockListener> listeners;
uint64_t nextListenerId = 1;

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Days between 1899-12-30 (the date-time origin) and 1970-01-01.
constexpr int64_t kDateTimeEpochOffset = 25569;
constexpr int64_t kMsPerDay = 86400000;

int64_t toEpochMs(const LocalTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * kMsPerDay +
           ((t.hour * 60 + t.minute) * 60 + t.second) * 1000LL + t.milliseconds;
}

// Floors toward negative infinity before splitting into date and time. For ms = -1 the split gives
// days 0 and rest -1, corrected to days -1 and rest 86399999, which is 1969-12-31 23:59:59.999.
// The weekday is then ((-1 % 7) + 7 + 4) % 7 = 3, Wednesday.
LocalTime fromEpochMs(int64_t ms) {
    int64_t days = ms / kMsPerDay;
    int64_t rest = ms % kMsPerDay;
    if (rest < 0) {
        rest += kMsPerDay;
        --days;
    }
    int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    civilFromDays(days, y, m, d);
    LocalTime t;
    t.year = static_cast<uint16_t>(y);
    t.month = static_cast<uint16_t>(m);
    t.day = static_cast<uint16_t>(d);
    // 1970-01-01 was a Thursday.
    t.dayOfWeek = static_cast<uint16_t>(((days % 7) + 7 + 4) % 7);
    t.hour = static_cast<uint16_t>(rest / 3600000);
    t.minute = static_cast<uint16_t>(rest / 60000 % 60);
    t.second = static_cast<uint16_t>(rest / 1000 % 60);
    t.milliseconds = static_cast<uint16_t>(rest % 1000);
    return t;
}

} // namespace

const Clock& clock() {
    return *currentClock.load();
}

void setClock(const Clock* replacement) {
    // Null restores the system clock, so clock() always has a clock to dereference; listeners run
    // after the swap and see the new clock.
    currentClock.store(replacement ? replacement : &systemClock);
    notifyClockChanged();
}

LocalTime localTime() {
    return clock().localTime();
}

uint64_t tickCount64() {
    return clock().monotonicMs();
}

uint32_t tickCount() {
    // Keeps the low 32 bits, so the value wraps to 0 after 2^32 ms, about 49.7 days; callers
    // comparing two values must allow for the wrap.
    return static_cast<uint32_t>(tickCount64());
}

uint64_t addClockListener(ClockListener listener) {
    std::lock_guard lock(listenersMutex);
    const uint64_t id = nextListenerId++;
    listeners.emplace(id, std::move(listener));
    return id;
}

void removeClockListener(uint64_t id) {
    std::lock_guard lock(listenersMutex);
    listeners.erase(id);
}

// Runs listeners while holding listenersMutex. So a listener must not call addClockListener or
// removeClockListener, and once removeClockListener returns its listener is neither running nor
// called again.
void notifyClockChanged() {
    std::lock_guard lock(listenersMutex);
    for (auto& [id, listener] : listeners) {
        listener();
    }
}

FakeClock::FakeClock(LocalTime start, uint64_t startMs) : now_(start), ms_(startMs) {}

LocalTime FakeClock::localTime() const {
    std::lock_guard lock(mutex_);
    return now_;
}

uint64_t FakeClock::monotonicMs() const {
    std::lock_guard lock(mutex_);
    return ms_;
}

// Moves only the time of day: the monotonic scale stays put and no listener is told.
void FakeClock::setLocalTime(const LocalTime& time) {
    std::lock_guard lock(mutex_);
    now_ = time;
}

void FakeClock::advance(uint64_t ms) {
    {
        std::lock_guard lock(mutex_);
        now_ = addMilliseconds(now_, ms);
        ms_ += ms;
    }
    // Notifies only after mutex_ is released, because a listener that reads this clock would
    // otherwise block on the same non-recursive mutex.
    notifyClockChanged();
}

double toDateTime(const LocalTime& time) {
    // Shifts to the date-time origin, then floors into whole days and a non-negative time of day
    // before the sign rule below. For example, 1900-01-01 12:00 gives days 2 and fraction 0.5, so
    // 2.5.
    const int64_t ms = toEpochMs(time) + kDateTimeEpochOffset * kMsPerDay;
    int64_t days = ms / kMsPerDay;
    int64_t rest = ms % kMsPerDay;
    if (rest < 0) {
        rest += kMsPerDay;
        --days;
    }
    const double fraction = static_cast<double>(rest) / kMsPerDay;
    // Before the origin the class library keeps the day count negative and the
    // time of day positive: -1.25 is 1899-12-29 06:00.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

// Undoes the sign rule of toDateTime: the integer part truncates toward zero and the fraction is a
// positive time of day, so -1.25 gives days -1 and fraction 0.25. Adding 0.5 rounds to the nearest
// millisecond.
LocalTime fromDateTime(double value) {
    double days = value >= 0 ? static_cast<double>(static_cast<int64_t>(value))
                             : -static_cast<double>(static_cast<int64_t>(-value));
    double fraction = value >= 0 ? value - days : days - value;
    const int64_t ms =
        static_cast<int64_t>(days) * kMsPerDay + static_cast<int64_t>(fraction * kMsPerDay + 0.5);
    return fromEpochMs(ms - kDateTimeEpochOffset * kMsPerDay);
}

LocalTime addMilliseconds(const LocalTime& time, uint64_t ms) {
    return fromEpochMs(toEpochMs(time) + static_cast<int64_t>(ms));
}

uint64_t readTimeStampCounter() {
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return 0;
#endif
}

} // namespace platform
