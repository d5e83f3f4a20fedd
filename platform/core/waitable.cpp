#include "platform/core/waitable.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>

#include "platform/core/futex_word.h"

namespace platform {

namespace {

constexpr uint32_t kAwake = 0;
constexpr uint32_t kAsleep = 1;

// Wakes owed by this thread: the words of the sleeps it took off under the wait lock,
// whose kernel wake it makes after releasing the lock.
struct OwedWakes {
    std::array<std::atomic<uint32_t>*, 16> words{};
    size_t count = 0;
    int holders = 0; // live HeldWakes of the thread
};

thread_local OwedWakes owedWakes;

void giveOwedWakes() {
    OwedWakes& owed = owedWakes;
    for (size_t i = 0; i < owed.count; ++i) {
        wakeWordSleeper(owed.words[i]);
    }
    owed.count = 0;
}

} // namespace

struct Waiter {
    // kAsleep from when the thread decides to sleep until an object takes it off its
    // sleep or it wakes by itself; changed only under the wait lock.
    std::atomic<uint32_t> state{kAwake};
};

Waitable::~Waitable() = default;

std::mutex& Waitable::waitLock() {
    static std::mutex lock;
    return lock;
}

void Waitable::wakeWaitersLocked() {
    OwedWakes& owed = owedWakes;
    for (Waiter* waiter : waiters_) {
        if (waiter->state.exchange(kAwake, std::memory_order_relaxed) != kAsleep) {
            continue; // awake, or already owed a wake
        }
        if (owed.count < owed.words.size()) {
            owed.words[owed.count++] = &waiter->state;
        } else {
            wakeWordSleeper(&waiter->state); // under the lock, a rare crowd of waiters
        }
    }
}

void Waitable::giveWakes() {
    if (owedWakes.holders == 0) {
        giveOwedWakes();
    }
}

HeldWakes::HeldWakes() {
    ++owedWakes.holders;
}

HeldWakes::~HeldWakes() {
    if (--owedWakes.holders == 0) {
        giveOwedWakes();
    }
}

void HeldWakes::release() {
    giveOwedWakes();
}

uint32_t waitForAny(std::span<Waitable* const> objects, uint32_t timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Waiter waiter;
    bool enrolled = false;
    std::unique_lock lock(Waitable::waitLock());

    auto withdraw = [&] {
        if (!enrolled) {
            return;
        }
        for (Waitable* object : objects) {
            std::erase(object->waiters_, &waiter);
        }
    };

    for (;;) {
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i]->isSignalledLocked()) {
                objects[i]->acquireLocked();
                withdraw();
                return kWaitObject0 + static_cast<uint32_t>(i);
            }
        }
        if (timeoutMs != kInfinite && Clock::now() >= deadline) {
            withdraw();
            return kWaitTimeout;
        }
        if (!enrolled) {
            for (Waitable* object : objects) {
                object->waiters_.push_back(&waiter);
            }
            enrolled = true;
        }
        waiter.state.store(kAsleep, std::memory_order_relaxed);
        lock.unlock();
        // Wakes this thread still holds back might be what it is about to wait for.
        giveOwedWakes();
        sleepOnWord(waiter.state, kAsleep, timeoutMs == kInfinite ? nullptr : &deadline);
        lock.lock();
        waiter.state.store(kAwake, std::memory_order_relaxed);
    }
}

namespace {

// Looks the handles up into held (which keeps each object alive while a thread waits on it,
// even when another thread closes its handle meanwhile) and objects; false with the error set
// when the handles cannot be waited on.
bool resolveWaitables(std::span<const Handle> handles,
                      std::span<std::shared_ptr<KernelObject>> held, std::span<Waitable*> objects) {
    if (handles.empty() || handles.size() > kMaximumWaitObjects) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    if (!lookupObjects(handles, held)) {
        return false;
    }
    for (size_t i = 0; i < handles.size(); ++i) {
        objects[i] = held[i]->asWaitable();
        if (objects[i] == nullptr) {
            setLastError(kErrorInvalidHandle);
            return false;
        }
    }
    return true;
}

} // namespace

uint32_t waitForMultipleObjects(std::span<const Handle> handles, uint32_t timeoutMs) {
    // On the stack: a thread that serves many devices waits again for every event.
    std::array<std::shared_ptr<KernelObject>, kMaximumWaitObjects> held;
    std::array<Waitable*, kMaximumWaitObjects> objects{};
    const size_t count = std::min(handles.size(), kMaximumWaitObjects);
    if (!resolveWaitables(handles, std::span(held).first(count), std::span(objects).first(count))) {
        return kWaitFailed;
    }
    return waitForAny(std::span(objects).first(count), timeoutMs);
}

WaitSet::WaitSet(std::span<const Handle> handles) {
    const size_t count = std::min(handles.size(), kMaximumWaitObjects);
    held_.resize(count);
    objects_.resize(count);
    if (!resolveWaitables(handles, held_, objects_)) {
        error_ = lastError();
        held_.clear();
        objects_.clear();
    }
}

uint32_t WaitSet::wait(uint32_t timeoutMs) const {
    if (objects_.empty()) {
        setLastError(error_);
        return kWaitFailed;
    }
    return waitForAny(objects_, timeoutMs);
}

uint32_t waitForSingleObject(Handle handle, uint32_t timeoutMs) {
    return waitForMultipleObjects(std::span<const Handle>(&handle, 1), timeoutMs);
}

} // namespace platform
