#include "platform/core/timer_thread.h"

#include "platform/core/clock.h"
#include "platform/core/errors.h"

#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {

class TimerThread {
public:
    static TimerThread& instance() {
        static TimerThread thread;
        return thread;
    }

    uint32_t set(uint32_t delayMs, TimerKind kind, TimerCallback callback, uintptr_t userValue);
    bool kill(uint32_t timerId);
    bool drain();

private:
    struct Timer {
        uint64_t due = 0;
        uint32_t periodMs = 0; // 0 for a one-shot
        TimerCallback callback;
        uintptr_t userValue = 0;
    };
    // Ordered by due time, then by id so that timers due together fire in the
    // order they were set.
    using ScheduleEntry = std::pair<uint64_t, uint32_t>;

    TimerThread();
    ~TimerThread();

    void run();
    void firePass(std::unique_lock<std::mutex>& lock);
    void sleepUntilNextDue(std::unique_lock<std::mutex>& lock);
    void wake();

    std::mutex mutex_;
    std::condition_variable wakeCondition_;
    std::condition_variable passCompleted_;
    std::unordered_map<uint32_t, std::shared_ptr<Timer>> timers_;
    std::set<ScheduleEntry> schedule_;
    uint32_t lastId_ = 0;
    bool wakeRequested_ = false;
    // While the thread waits: the due time it will wake at by itself, kNotDue when it waits
    // for a wake; 0 while it runs, when it reads the schedule before it waits again.
    static constexpr uint64_t kNotDue = std::numeric_limits<uint64_t>::max();
    uint64_t sleepingUntil_ = 0;
    bool stopping_ = false;
    uint64_t passesStarted_ = 0;
    uint64_t passesCompleted_ = 0;
    uint64_t clockListener_ = 0;
    std::thread thread_;
};

TimerThread::TimerThread() {
    thread_ = std::thread([this] { run(); });
    clockListener_ = addClockListener([this] { wake(); });
}

TimerThread::~TimerThread() {
    removeClockListener(clockListener_);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wakeCondition_.notify_one();
    passCompleted_.notify_all();
    thread_.join();
}

void TimerThread::wake() {
    {
        std::lock_guard lock(mutex_);
        wakeRequested_ = true;
    }
    wakeCondition_.notify_one();
}

uint32_t TimerThread::set(uint32_t delayMs, TimerKind kind, TimerCallback callback,
                          uintptr_t userValue) {
    if (delayMs == 0 || !callback) {
        setLastError(kErrorInvalidParameter);
        return 0;
    }
    auto timer = std::make_shared<Timer>();
    timer->periodMs = kind == TimerKind::Periodic ? delayMs : 0;
    timer->callback = std::move(callback);
    timer->userValue = userValue;

    bool shortensSleep = false;
    uint32_t id = 0;
    {
        std::lock_guard lock(mutex_);
        if (lastId_ == std::numeric_limits<uint32_t>::max()) {
            setLastError(kErrorNotEnoughMemory);
            return 0;
        }
        id = ++lastId_;
        timer->due = clock().monotonicMs() + delayMs;
        schedule_.emplace(timer->due, id);
        // Only a timer due before the thread wakes by itself shortens its sleep: a watchdog
        // set again for every data block, the earlier one killed, wakes nobody.
        shortensSleep = timer->due < sleepingUntil_;
        timers_.emplace(id, std::move(timer));
        if (shortensSleep) {
            wakeRequested_ = true;
        }
    }
    if (shortensSleep) {
        wakeCondition_.notify_one();
    }
    return id;
}

bool TimerThread::kill(uint32_t timerId) {
    std::shared_ptr<Timer> killed;
    {
        std::lock_guard lock(mutex_);
        const auto found = timers_.find(timerId);
        if (found == timers_.end()) {
            setLastError(kErrorInvalidParameter);
            return false;
        }
        killed = std::move(found->second);
        timers_.erase(found);
        schedule_.erase({killed->due, timerId});
    }
    // The callback's captures are released here, outside the lock, unless the
    // timer thread is running it right now and still holds it.
    return true;
}

bool TimerThread::drain() {
    if (std::this_thread::get_id() == thread_.get_id()) {
        setLastError(kErrorBusy);
        return false;
    }
    std::unique_lock lock(mutex_);
    // A pass that starts after this point reads the clock after the caller's last
    // advance and runs after any callback that is running now.
    const uint64_t target = passesStarted_ + 1;
    wakeRequested_ = true;
    wakeCondition_.notify_one();
    passCompleted_.wait(lock, [&] { return passesCompleted_ >= target || stopping_; });
    return true;
}

void TimerThread::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        firePass(lock);
        if (!wakeRequested_ && !stopping_) {
            sleepUntilNextDue(lock);
        }
    }
}

void TimerThread::firePass(std::unique_lock<std::mutex>& lock) {
    const uint64_t pass = ++passesStarted_;
    wakeRequested_ = false;
    const uint64_t now = clock().monotonicMs();
    while (!stopping_ && !schedule_.empty() && schedule_.begin()->first <= now) {
        const auto [due, id] = *schedule_.begin();
        schedule_.erase(schedule_.begin());
        const auto found = timers_.find(id);
        std::shared_ptr<Timer> timer = found->second;
        if (timer->periodMs == 0) {
            timers_.erase(found);
        } else {
            // The next period counts from this due time, not from when the
            // callback ends, and skips periods that already went by.
            const uint64_t missed = (now - due) / timer->periodMs;
            timer->due = due + (missed + 1) * timer->periodMs;
            schedule_.emplace(timer->due, id);
        }
        lock.unlock();
        timer->callback(id, timer->userValue);
        timer.reset();
        lock.lock();
    }
    passesCompleted_ = pass;
    passCompleted_.notify_all();
}

void TimerThread::sleepUntilNextDue(std::unique_lock<std::mutex>& lock) {
    const auto woken = [this] { return wakeRequested_ || stopping_; };
    if (!clock().isReal() || schedule_.empty()) {
        sleepingUntil_ = kNotDue;
        wakeCondition_.wait(lock, woken);
        sleepingUntil_ = 0;
        return;
    }
    const uint64_t now = clock().monotonicMs();
    const uint64_t due = schedule_.begin()->first;
    if (due > now) {
        sleepingUntil_ = due;
        wakeCondition_.wait_until(
            lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(due - now), woken);
        sleepingUntil_ = 0;
    }
}

} // namespace

uint32_t setTimer(uint32_t delayMs, TimerKind kind, TimerCallback callback, uintptr_t userValue) {
    return TimerThread::instance().set(delayMs, kind, std::move(callback), userValue);
}

bool killTimer(uint32_t timerId) {
    return TimerThread::instance().kill(timerId);
}

bool drainTimers() {
    return TimerThread::instance().drain();
}

} // namespace platform
