#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "platform/core/handles.h"
#include "platform/core/timeout.h"

// Objects a thread can wait on: events, threads. All signal states are guarded by
// one process-wide lock; each waiting thread sleeps on a word of its own, and an
// object wakes only the threads that wait on it, once the lock is released: woken
// under it, a thread would run straight into the lock still held and sleep again.
namespace platform {

inline constexpr uint32_t kWaitObject0 = 0;
inline constexpr uint32_t kWaitTimeout = 258;
inline constexpr uint32_t kWaitFailed = 0xFFFFFFFF;
inline constexpr size_t kMaximumWaitObjects = 64;

struct Waiter;

class Waitable : public KernelObject {
public:
    ~Waitable() override;

    Waitable* asWaitable() override { return this; }

protected:
    friend uint32_t waitForAny(std::span<Waitable* const> objects, uint32_t timeoutMs);

    // Both run with the wait lock held.
    virtual bool isSignalledLocked() const = 0;
    // Takes what a satisfied wait consumes (an auto-reset event resets).
    virtual void acquireLocked() {}

    static std::mutex& waitLock();
    // Takes every thread waiting on this object off its sleep; call with the wait lock
    // held, and giveWakes() once it is released.
    void wakeWaitersLocked();
    // Ends the sleeps that the calling thread took off under the lock, unless a
    // HeldWakes of the thread holds them back.
    static void giveWakes();

private:
    std::vector<Waiter*> waiters_;
};

// Holds back, while it lives, the wakes owed to the threads waiting on what the calling
// thread signals, for a caller that signals while it keeps a lock of its own which the
// woken thread takes first thing (a driver completing a call under its device's lock).
// Made before that lock, it ends after it; release() gives the wakes at once.
class HeldWakes {
public:
    HeldWakes();
    ~HeldWakes();
    HeldWakes(const HeldWakes&) = delete;
    HeldWakes& operator=(const HeldWakes&) = delete;

    // Gives the wakes held so far; the scope goes on holding later ones.
    void release();
};

// Waits until one of the objects is signalled and answers kWaitObject0 plus the
// lowest signalled index, or kWaitTimeout. Waits on the real steady clock.
uint32_t waitForAny(std::span<Waitable* const> objects, uint32_t timeoutMs);

// The same by handle: kWaitFailed with kErrorInvalidHandle when a handle is not a
// waitable object, kErrorInvalidParameter for no handles or more than 64.
uint32_t waitForSingleObject(Handle handle, uint32_t timeoutMs);
uint32_t waitForMultipleObjects(std::span<const Handle> handles, uint32_t timeoutMs);

// The handles of a loop that waits on the same objects again and again (a thread serving
// many devices), looked up once: the set keeps the objects alive as a wait keeps them.
class WaitSet {
public:
    explicit WaitSet(std::span<const Handle> handles);

    // As waitForMultipleObjects on the handles as they were when the set was made: always
    // kWaitFailed, with that error, when one was not a waitable object then or there were
    // none or more than 64.
    uint32_t wait(uint32_t timeoutMs) const;

private:
    std::vector<std::shared_ptr<KernelObject>> held_;
    std::vector<Waitable*> objects_;
    uint32_t error_ = 0;
};

} // namespace platform
