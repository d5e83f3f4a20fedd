#pragma once

#include "platform/core/messages.h"
#include "platform/core/window_registry.h"
#include "platform/core/window_timers.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The message queue of one thread, inside the core: the messages posted to the
// thread's windows, its quit request and its window timers, and a wake descriptor
// that is readable while any of them waits. The public face is message_loop.h and
// window.h.
//
// Until the thread hands its wake descriptor out, nothing watches it: the thread
// then sleeps on a word of the queue instead, which a poster wakes for less than a
// write to the descriptor and the poll on it cost, and after releasing the lock.
namespace platform {

class MessageQueue {
public:
    // Posted messages a thread may have waiting before posts to it fail.
    static constexpr size_t kCapacity = 10000;

    MessageQueue();
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // The calling thread's queue, made on first use. When the thread ends, its
    // windows are destroyed with it.
    static const std::shared_ptr<MessageQueue>& current();

    // A text a posted message owns (its lParam is the text's address).
    using OwnedText = std::shared_ptr<const std::u16string>;

    // Never waits for the owning thread. False with kErrorNotEnoughQuota when full.
    bool post(const Message& message, OwnedText text = {});
    void postQuit(int exitCode);

    // The next message in the order posted messages, quit, due timers; with remove
    // it is taken off. Finding nothing clears the wake descriptor. The owning thread's.
    bool peek(Message& message, bool remove);
    // Blocks until something may wait in the queue or timeoutMs passed (kInfinite:
    // no limit); false on time-out. The owning thread's.
    bool wait(uint32_t timeoutMs);
    // From here on the descriptor is kept readable while anything waits. The owning
    // thread's.
    int wakeFd();

    // Texts of posted messages still held: waiting, or taken last and not yet let go.
    // The owning thread's.
    size_t textsHeld();

    // The owning thread's last lookup of a window's procedure, for its dispatches.
    ProcedureLookup& lastProcedureLookup() { return lastProcedure_; }

    void setTimer(uint32_t window, uintptr_t number, uint32_t periodMs);
    bool killTimer(uint32_t window, uintptr_t number);
    void killTimers(uint32_t window);
    bool hasTimer(uint32_t window, uintptr_t number);

private:
    void signalLocked();
    // Wakes the owner for a first thing waiting, by the descriptor once handed out.
    void wakeOwner(bool byFd);
    void wakeSleepingOwner();
    void clearWakeLocked();
    bool waitOnFd(uint32_t timeoutMs) const;
    void armTimerFdLocked();
    void onClockChanged();
    // Moves what the posters queued into the owner's batch; false when nothing was there.
    bool refillBatchLocked();
    // Posted messages not yet taken.
    size_t waitingLocked() const;
    bool peekQuitOrTimerLocked(Message& message, bool remove);

    struct Posted {
        Message message;
        OwnedText text;
    };

    std::mutex mutex_;
    std::vector<Posted> posted_;
    // The size of the owner's batch when it was taken: what waits there at most, so
    // that a poster far from the capacity counts without reading the owner's place.
    size_t batchTaken_ = 0;
    bool quitPending_ = false;
    int exitCode_ = 0;
    WindowTimers timers_;
    // Set while something may wait, so that a burst of posts wakes the owner once.
    bool signalled_ = false;
    bool fdHandedOut_ = false;
    // 1 while the owner sleeps on it, set under the lock; whoever takes it back to 0
    // wakes the owner.
    std::atomic<uint32_t> ownerAsleep_ = 0;

    int eventFd_ = -1; // posts, quit, and timers falling due on a fake clock
    int timerFd_ = -1; // timers falling due on the real clock
    int wakeFd_ = -1;  // an epoll set of the two
    uint64_t clockListener_ = 0;

    // The owning thread takes the posted messages a whole run at a time and serves
    // them from here without the lock, so that a poster and the owner meet at the
    // lock once a run rather than once a message. Only the owner touches the entries;
    // it replaces the batch only under the lock. On lines of their own, which the
    // owner writes for every message and a poster reads only near the capacity.
    alignas(64) std::vector<Posted> batch_;
    std::atomic<size_t> batchNext_ = 0;
    // The text of the message taken last: it lives while that message is dispatched,
    // and goes when the thread takes its next message or finds the queue empty. The
    // owner's.
    OwnedText taken_;
    ProcedureLookup lastProcedure_;
};

} // namespace platform
