/*
 * Posting, receiving and dispatching of window messages. Posts go to the queue of the target
 * window, found through windowQueue, so any thread can post to it. getMessage, peekMessage,
 * dispatchMessage, runUntil and messageWakeFd act on MessageQueue::current(), the calling thread's
 * queue. dispatchMessage finds the window procedure and calls it, returning 0 for a message it
 * drops.
 */
#include "platform/core/message_loop.h"

#include "platform/core/errors.h"
#include "platform/core/message_queue.h"
#include "platform/core/window_registry.h"

#include <chrono>
#include <memory>
#include <utility>

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// What is left of a wait that ends at deadline, in whole milliseconds rounded up
// so that a wait never ends just before its deadline.
uint32_t remainingMs(SteadyClock::time_point deadline) {
    const auto left = deadline - SteadyClock::now();
    if (left <= SteadyClock::duration::zero()) {
        return 0;
    }
    return static_cast<uint32_t>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

} // namespace

bool postMessage(uint32_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    const auto queue = windowQueue(window);
    if (!queue) {
        setLastError(kErrorInvalidHandle);
        return false;
    }
    return queue->post(Message{window, message, wParam, lParam});
}

bool postTextMessage(uint32_t window, uint32_t message, uintptr_t wParam, std::u16string text) {
    const auto queue = windowQueue(window);
    if (!queue) {
        setLastError(kErrorInvalidHandle);
        return false;
    }
    // The receiver reads lParam as a pointer to this UTF-16 buffer. The shared owner travels with
    // the message, so the buffer lives while the queue keeps it.
    auto owned = std::make_shared<const std::u16string>(std::move(text));
    const auto address = reinterpret_cast<intptr_t>(owned->c_str());
    return queue->post(Message{window, message, wParam, address}, std::move(owned));
}

void postQuitMessage(int exitCode) {
    MessageQueue::current()->postQuit(exitCode);
}

bool getMessage(Message& message, uint32_t timeoutMs) {
    MessageQueue& queue = *MessageQueue::current();
    // A message already waiting is taken without reading the clock.
    if (queue.peek(message, true)) {
        return message.message != WM_QUIT;
    }
    // The clock only for a wait, not for each message a busy loop takes.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    while (!queue.peek(message, true)) {
        const uint32_t waitMs = timeoutMs == kInfinite ? kInfinite : remainingMs(deadline);
        // Zero time left, or a wait that reports no wake, ends the wait as a timeout.
        if (waitMs == 0 || !queue.wait(waitMs)) {
            // The wake may have come just as the time ran out.
            if (queue.peek(message, true)) {
                break;
            }
            // A timeout returns false with an empty message, while WM_QUIT returns false with the
            // quit message in it.
            message = Message{};
            return false;
        }
    }
    return message.message != WM_QUIT;
}

bool peekMessage(Message& message, PeekMode mode) {
    return MessageQueue::current()->peek(message, mode == PeekMode::Remove);
}

intptr_t dispatchMessage(const Message& message) {
    MessageQueue& queue = *MessageQueue::current();
    // A WM_TIMER still queued after its timer was removed is dropped instead of reaching the
    // procedure.
    if (message.message == WM_TIMER && !queue.hasTimer(message.window, message.wParam)) {
        return 0;
    }
    const auto procedure = windowProcedure(message.window, queue.lastProcedureLookup());
    if (!procedure) {
        return 0;
    }
    return (*procedure)(message.window, message.message, message.wParam, message.lParam);
}

// Dispatches the calling thread's messages until the predicate holds or the time runs out.
// kInfinite is not special here and becomes a deadline of that many milliseconds.
bool runUntil(const std::function<bool()>& predicate, uint32_t timeoutMs) {
    MessageQueue& queue = *MessageQueue::current();
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    Message message;
    while (!predicate()) {
        if (queue.peek(message, true)) {
            if (message.message == WM_QUIT) {
                // The quit is posted again so the enclosing message loop still sees it and ends.
                queue.postQuit(static_cast<int>(message.wParam));
                break;
            }
            dispatchMessage(message);
            continue;
        }
        const uint32_t waitMs = remainingMs(deadline);
        if (waitMs == 0) {
            break;
        }
        // The wait's result is ignored; the loop checks the predicate and the queue again either
        // way.
        queue.wait(waitMs);
    }
    // Evaluated once more, so the result reflects the state at exit, including after a quit or a
    // timeout.
    return predicate();
}

int messageWakeFd() {
    return MessageQueue::current()->wakeFd();
}

} // namespace platform
