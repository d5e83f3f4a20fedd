#include "platform/core/message_queue.h"

#include "platform/core/clock.h"
#include "platform/core/errors.h"
#include "platform/core/futex_word.h"
#include "platform/core/window_registry.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Holds the thread's queue and, when the thread ends, takes its windows with it.
struct ThreadQueue {
    std::shared_ptr<MessageQueue> queue;

    ~ThreadQueue() {
        if (queue) {
            destroyWindowsOf(*queue);
        }
    }
};

thread_local ThreadQueue threadQueue;

void addToEventFd(int fd) {
    const uint64_t one = 1;
    // Only an overflow of the 64-bit count could fail, and every look at an empty
    // queue empties it.
    [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
}

void emptyEventFd(int fd) {
    uint64_t count = 0;
    // Non-blocking: an empty count just answers EAGAIN.
    [[maybe_unused]] const ssize_t read = ::read(fd, &count, sizeof count);
}

bool watchForInput(int epollFd, int fd) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    return epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event) == 0;
}

void closeIfOpen(int fd) {
    if (fd >= 0) {
        ::close(fd);
    }
}

} // namespace

MessageQueue::MessageQueue() {
    eventFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    timerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    wakeFd_ = epoll_create1(EPOLL_CLOEXEC);
    if (eventFd_ < 0 || timerFd_ < 0 || wakeFd_ < 0 || !watchForInput(wakeFd_, eventFd_) ||
        !watchForInput(wakeFd_, timerFd_)) {
        const int error = errno;
        closeIfOpen(eventFd_);
        closeIfOpen(timerFd_);
        closeIfOpen(wakeFd_);
        throw std::system_error(error, std::generic_category(), "thread message queue");
    }
    clockListener_ = addClockListener([this] { onClockChanged(); });
}

MessageQueue::~MessageQueue() {
    removeClockListener(clockListener_);
    closeIfOpen(wakeFd_);
    closeIfOpen(timerFd_);
    closeIfOpen(eventFd_);
}

const std::shared_ptr<MessageQueue>& MessageQueue::current() {
    if (!threadQueue.queue) {
        threadQueue.queue = std::make_shared<MessageQueue>();
    }
    return threadQueue.queue;
}

bool MessageQueue::post(const Message& message, OwnedText text) {
    bool wasSignalled = false;
    bool byFd = false;
    {
        std::lock_guard lock(mutex_);
        if (posted_.size() + batchTaken_ >= kCapacity && waitingLocked() >= kCapacity) {
            setLastError(kErrorNotEnoughQuota);
            return false;
        }
        posted_.push_back(Posted{message, std::move(text)});
        wasSignalled = signalled_;
        signalled_ = true;
        byFd = fdHandedOut_;
    }
    // Outside the lock: a late write only makes the descriptor readable once more
    // than needed, and the next look at an empty queue clears it again; an owner that
    // went to sleep before signalled_ was set left its word at 1 for this wake.
    if (!wasSignalled) {
        wakeOwner(byFd);
    }
    return true;
}

void MessageQueue::postQuit(int exitCode) {
    std::lock_guard lock(mutex_);
    quitPending_ = true;
    exitCode_ = exitCode;
    signalLocked();
}

bool MessageQueue::peek(Message& message, bool remove) {
    if (remove) {
        taken_.reset();
    }
    size_t next = batchNext_.load(std::memory_order_relaxed);
    if (next == batch_.size()) {
        std::lock_guard lock(mutex_);
        if (!refillBatchLocked()) {
            return peekQuitOrTimerLocked(message, remove);
        }
        next = 0;
    }
    Posted& front = batch_[next];
    message = front.message;
    if (remove) {
        taken_ = std::move(front.text);
        batchNext_.store(next + 1, std::memory_order_relaxed);
    }
    return true;
}

bool MessageQueue::refillBatchLocked() {
    // The served run gives its storage to the posters: no allocation once both have grown.
    batch_.clear();
    batchNext_.store(0, std::memory_order_relaxed);
    batch_.swap(posted_);
    batchTaken_ = batch_.size();
    return !batch_.empty();
}

size_t MessageQueue::waitingLocked() const {
    // A stale batchNext_ only counts a message as waiting that was just taken.
    return posted_.size() + batch_.size() - batchNext_.load(std::memory_order_relaxed);
}

bool MessageQueue::peekQuitOrTimerLocked(Message& message, bool remove) {
    if (quitPending_) {
        message = Message{0, WM_QUIT, static_cast<uintptr_t>(static_cast<intptr_t>(exitCode_)), 0};
        if (remove) {
            quitPending_ = false;
        }
        return true;
    }
    if (!timers_.empty()) {
        if (const auto due = timers_.takeDue(clock().monotonicMs(), remove)) {
            message = Message{due->window, WM_TIMER, due->number, 0};
            if (remove) {
                armTimerFdLocked();
            }
            return true;
        }
    }
    clearWakeLocked();
    return false;
}

size_t MessageQueue::textsHeld() {
    const auto hasText = [](const Posted& posted) { return posted.text != nullptr; };
    std::lock_guard lock(mutex_);
    const auto unserved = batch_.begin() + static_cast<std::ptrdiff_t>(batchNext_.load());
    return (taken_ ? 1 : 0) +
           static_cast<size_t>(std::count_if(unserved, batch_.end(), hasText) +
                               std::count_if(posted_.begin(), posted_.end(), hasText));
}

int MessageQueue::wakeFd() {
    std::lock_guard lock(mutex_);
    if (!fdHandedOut_) {
        fdHandedOut_ = true;
        if (signalled_) {
            addToEventFd(eventFd_);
        }
    }
    return wakeFd_;
}

bool MessageQueue::wait(uint32_t timeoutMs) {
    std::unique_lock lock(mutex_);
    if (fdHandedOut_) {
        // The owner itself hands the descriptor out, so it never changes under a wait.
        lock.unlock();
        return waitOnFd(timeoutMs);
    }
    using SteadyClock = std::chrono::steady_clock;
    const auto deadline = timeoutMs == kInfinite
                              ? SteadyClock::time_point::max()
                              : SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (signalled_) {
            return true;
        }
        auto until = deadline;
        // Only a timer on the real clock falls due without anyone signalling it.
        if (const auto due = timers_.nextDue(); due && clock().isReal()) {
            const uint64_t now = clock().monotonicMs();
            if (*due <= now) {
                return true;
            }
            until = std::min(until, SteadyClock::now() + std::chrono::milliseconds(*due - now));
        }
        ownerAsleep_.store(1, std::memory_order_relaxed);
        lock.unlock();
        const bool woken = sleepOnWord(ownerAsleep_, 1,
                                       until == SteadyClock::time_point::max() ? nullptr : &until);
        lock.lock();
        ownerAsleep_.store(0, std::memory_order_relaxed);
        if (!woken && until == deadline) {
            return signalled_;
        }
    }
}

bool MessageQueue::waitOnFd(uint32_t timeoutMs) const {
    // The two sources themselves rather than their epoll set: one level less for
    // the wake-up to pass through.
    pollfd sources[] = {{eventFd_, POLLIN, 0}, {timerFd_, POLLIN, 0}};
    const int timeout =
        timeoutMs == kInfinite ? -1 : static_cast<int>(std::min<uint32_t>(timeoutMs, INT_MAX));
    int ready = 0;
    do {
        ready = ::poll(sources, 2, timeout);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

void MessageQueue::setTimer(uint32_t window, uintptr_t number, uint32_t periodMs) {
    std::lock_guard lock(mutex_);
    timers_.set(window, number, periodMs, clock().monotonicMs());
    armTimerFdLocked();
}

bool MessageQueue::killTimer(uint32_t window, uintptr_t number) {
    std::lock_guard lock(mutex_);
    if (!timers_.kill(window, number)) {
        return false;
    }
    armTimerFdLocked();
    return true;
}

void MessageQueue::killTimers(uint32_t window) {
    std::lock_guard lock(mutex_);
    timers_.killAll(window);
    armTimerFdLocked();
}

bool MessageQueue::hasTimer(uint32_t window, uintptr_t number) {
    std::lock_guard lock(mutex_);
    return timers_.contains(window, number);
}

void MessageQueue::signalLocked() {
    if (!signalled_) {
        signalled_ = true;
        wakeOwner(fdHandedOut_);
    }
}

void MessageQueue::wakeOwner(bool byFd) {
    if (byFd) {
        addToEventFd(eventFd_);
    } else {
        wakeSleepingOwner();
    }
}

void MessageQueue::wakeSleepingOwner() {
    // The owner stores 1 under the lock after it found nothing and before it sleeps, so a
    // waker that comes later, with or without the lock, finds it.
    if (ownerAsleep_.exchange(0, std::memory_order_relaxed) == 1) {
        wakeWordSleeper(&ownerAsleep_);
    }
}

void MessageQueue::clearWakeLocked() {
    if (fdHandedOut_) {
        emptyEventFd(eventFd_);
    }
    signalled_ = false;
    // Re-arming also forgets an expiry that found no timer due (the clock was
    // replaced meanwhile), which would otherwise keep the descriptor readable.
    if (!timers_.empty()) {
        armTimerFdLocked();
    }
}

void MessageQueue::armTimerFdLocked() {
    itimerspec when{}; // all zero disarms
    const auto due = timers_.nextDue();
    if (due && clock().isReal()) {
        const uint64_t now = clock().monotonicMs();
        if (*due <= now) {
            when.it_value.tv_nsec = 1; // as soon as possible; zero would disarm
        } else {
            const uint64_t delayMs = *due - now;
            when.it_value.tv_sec = static_cast<time_t>(delayMs / 1000);
            when.it_value.tv_nsec = static_cast<long>(delayMs % 1000 * 1000000);
        }
    }
    timerfd_settime(timerFd_, 0, &when, nullptr);
    if (!fdHandedOut_) {
        // An owner asleep on its word works out anew when the next timer falls due.
        wakeSleepingOwner();
    }
}

void MessageQueue::onClockChanged() {
    std::lock_guard lock(mutex_);
    if (timers_.empty()) {
        return;
    }
    armTimerFdLocked();
    // A fake clock moves only by an advance, so the advance itself reports the
    // timers it made due.
    if (!clock().isReal() && *timers_.nextDue() <= clock().monotonicMs()) {
        signalLocked();
    }
}

} // namespace platform
