#include "platform/core/waitable.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>

namespace platform {

struct Waiter {
    std::condition_variable wake;
};

Waitable::~Waitable() = default;

std::mutex& Waitable::waitLock() {
    static std::mutex lock;
    return lock;
}

void Waitable::wakeWaitersLocked() {
    for (Waiter* waiter : waiters_) {
        waiter->wake.notify_one();
    }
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
        if (timeoutMs == kInfinite) {
            waiter.wake.wait(lock);
        } else {
            waiter.wake.wait_until(lock, deadline);
        }
    }
}

uint32_t waitForMultipleObjects(std::span<const Handle> handles, uint32_t timeoutMs) {
    if (handles.empty() || handles.size() > kMaximumWaitObjects) {
        setLastError(kErrorInvalidParameter);
        return kWaitFailed;
    }
    // The shared pointers keep every object alive while this thread waits on it,
    // even when another thread closes its handle meanwhile.
    std::vector<std::shared_ptr<Waitable>> held;
    std::vector<Waitable*> objects;
    held.reserve(handles.size());
    objects.reserve(handles.size());
    for (Handle handle : handles) {
        auto object = lookupAs<Waitable>(handle);
        if (!object) {
            return kWaitFailed;
        }
        objects.push_back(object.get());
        held.push_back(std::move(object));
    }
    return waitForAny(objects, timeoutMs);
}

uint32_t waitForSingleObject(Handle handle, uint32_t timeoutMs) {
    return waitForMultipleObjects(std::span<const Handle>(&handle, 1), timeoutMs);
}

} // namespace platform
