#pragma once

#include "platform/core/messages.h"
#include "platform/core/window_timers.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

// The message queue of one thread, inside the core: the messages posted to the
// thread's windows, its quit request and its window timers, and a wake descriptor
// that is readable while any of them waits. The public face is message_loop.h and
// window.h.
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
    // it is taken off. Finding nothing clears the wake descriptor.
    bool peek(Message& message, bool remove);
    // Blocks until the wake descriptor is readable or timeoutMs passed (kInfinite:
    // no limit); false on time-out.
    bool wait(uint32_t timeoutMs) const;
    int wakeFd() const { return wakeFd_; }

    // Texts of posted messages still held: waiting, or taken last and not yet let go.
    size_t textsHeld();

    void setTimer(uint32_t window, uintptr_t number, uint32_t periodMs);
    bool killTimer(uint32_t window, uintptr_t number);
    void killTimers(uint32_t window);
    bool hasTimer(uint32_t window, uintptr_t number);

private:
    void signalLocked();
    void clearWakeLocked();
    void armTimerFdLocked();
    void onClockChanged();

    struct Posted {
        Message message;
        OwnedText text;
    };

    std::mutex mutex_;
    std::deque<Posted> posted_;
    // The text of the message taken last: it lives while that message is dispatched,
    // and goes when the thread takes its next message or finds the queue empty.
    OwnedText taken_;
    bool quitPending_ = false;
    int exitCode_ = 0;
    WindowTimers timers_;
    // Set while the event descriptor may hold a count, so that a burst of posts
    // writes it once.
    bool signalled_ = false;

    int eventFd_ = -1; // posts, quit, and timers falling due on a fake clock
    int timerFd_ = -1; // timers falling due on the real clock
    int wakeFd_ = -1;  // an epoll set of the two
    uint64_t clockListener_ = 0;
};

} // namespace platform
