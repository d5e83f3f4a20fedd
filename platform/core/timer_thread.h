#pragma once

#include <cstdint>
#include <functional>

// The multimedia timer: one-shot and periodic timers whose callbacks run one at a
// time on a single timer thread of the process. The receiver library arms its
// per-receiver watchdogs here from its I/O thread and kills them from any thread.
//
// Time is the core's clock (clock.h). On the real clock the thread sleeps on the
// steady clock and a timer fires within about a millisecond of its due time. On a
// fake clock nothing fires until a test advances it; the advance then fires exactly
// the timers whose due time it passed, and drainTimers() waits until it has.
namespace platform {

enum class TimerKind { OneShot, Periodic };

// Called on the timer thread with the timer's id and the user value given to
// setTimer. It may sleep and may set or kill timers, its own included; it must not
// throw.
using TimerCallback = std::function<void(uint32_t timerId, uintptr_t userValue)>;

// Arms a timer that fires after delayMs (at least 1) and, for a periodic one, every
// delayMs after that. A periodic timer keeps to its first due time plus whole
// periods, however long its callbacks take; periods it missed are skipped, not
// made up in a burst (so a fake clock advanced by ten periods fires it once).
// Returns the timer's id: never 0 and never handed out again in this process. On a
// bad argument returns 0 with lastError() kErrorInvalidParameter; once 2^32 - 1 ids
// have been issued, 0 with kErrorNotEnoughMemory.
uint32_t setTimer(uint32_t delayMs, TimerKind kind, TimerCallback callback,
                  uintptr_t userValue = 0);

// Stops a live timer without waiting for anything: once it returns, the timer
// starts no further callback, though one already running may still finish. A timer
// is live from setTimer until it is killed or, for a one-shot, until its callback
// starts. Killing an unknown or no longer live id fails with kErrorInvalidParameter.
bool killTimer(uint32_t timerId);

// Waits until the timer thread has made a full pass that began after this call:
// every callback that was running has returned and every timer due at the clock's
// time of the call has had its callback run. Together with killTimer this lets an
// owner free what its callbacks use. From the timer thread itself (inside a
// callback) it cannot wait for its own caller: it fails at once with kErrorBusy.
bool drainTimers();

} // namespace platform
