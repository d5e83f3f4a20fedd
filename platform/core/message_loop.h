#pragma once

#include "platform/core/messages.h"

#include <cstdint>
#include <functional>
#include <string>

// Posting messages to windows, and the message loop of a thread. Every thread has
// its own queue, made when it first creates a window or asks for a message; a
// message posted to a window waits in the queue of the window's thread and is
// delivered to the window's procedure when that thread dispatches it.
//
// A loop of our own:
//
//     Message message;
//     while (getMessage(message)) {
//         dispatchMessage(message);
//     }
//
// A loop of another library (the GUI's) watches messageWakeFd() instead and, each
// time it is readable, drains the queue:
//
//     while (peekMessage(message, PeekMode::Remove)) {
//         dispatchMessage(message); // WM_QUIT comes out here too: end that loop
//     }
//
// The descriptor stays readable while anything waits in the queue (a posted
// message, a quit request, a due window timer) and is cleared only when a peek or
// get finds the queue empty, so draining until peekMessage returns false is what
// re-arms it. It may now and then be readable with nothing to take; a drain that
// finds nothing clears it.
namespace platform {

// From any thread, never waiting for the receiving thread. Messages to one thread
// arrive in the order they were posted. False with kErrorInvalidHandle for a window
// that does not exist (any more), with kErrorNotEnoughQuota when the receiving
// thread already has MessageQueue::kCapacity (10000) messages waiting.
bool postMessage(uint32_t window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Posts a message that carries its own copy of text, in order with the window's other
// messages: the window's procedure gets lParam = the address of the copy, zero-
// terminated UTF-16, valid during that call until the procedure takes a message itself
// (a loop of its own). The copy is freed when the thread takes its next message or
// finds its queue empty after this one, whether it was dispatched or dropped for a
// destroyed window, and with the queue of an ended thread. So a window can hand on a
// name it may change or free before the receiver gets to it.
bool postTextMessage(uint32_t window, uint32_t message, uintptr_t wParam, std::u16string text);
// Asks the calling thread's loop to end: after the messages already posted,
// getMessage returns false with WM_QUIT and wParam = exitCode.
void postQuitMessage(int exitCode);

// Waits for the calling thread's next message and takes it. Returns false for
// WM_QUIT (message holds it) and when timeoutMs passed with nothing to take
// (message.message is then 0). Posted messages come first, then the quit request,
// then window timers that are due.
bool getMessage(Message& message, uint32_t timeoutMs = kInfinite);

enum class PeekMode { Keep, Remove };
// The calling thread's next message without waiting; false when there is none.
bool peekMessage(Message& message, PeekMode mode);

// Calls the procedure of the message's window on this thread and returns its
// result. A message for a window destroyed meanwhile, or a WM_TIMER of a timer
// killed meanwhile, is dropped (result 0).
intptr_t dispatchMessage(const Message& message);

// For tests: dispatches the calling thread's messages until the predicate holds or
// timeoutMs of real time passed, and returns the predicate's last answer. A quit
// request stops the pump and is left for the outer loop.
bool runUntil(const std::function<bool()>& predicate, uint32_t timeoutMs);

// The calling thread's wake descriptor (see above). Owned by the queue: do not
// close it, read it or write it; only wait until it is readable.
int messageWakeFd();

} // namespace platform
