#pragma once

#include <cstdint>
#include <functional>

// Windows as message targets: a 32-bit handle from one table of the process, a
// procedure, and the thread that created it, whose message loop runs that
// procedure. Handles are never 0 and never reused, so a stale one fails cleanly.
namespace platform {

using WindowProcedure =
    std::function<intptr_t(uint32_t window, uint32_t message, uintptr_t wParam, intptr_t lParam)>;

// Makes a window owned by the calling thread. Returns its handle, or 0 with
// kErrorInvalidParameter for an empty procedure. When the thread ends, its windows
// are destroyed.
uint32_t createWindow(WindowProcedure procedure);
// From any thread. Kills the window's timers; messages still queued for it are
// dropped when they come up. No message is sent to the procedure. False with
// kErrorInvalidHandle for no live window.
bool destroyWindow(uint32_t window);
bool isWindow(uint32_t window);

// Window timers by number, from any thread: every periodMs (at least 10; shorter
// periods are raised to it) the window's thread gets WM_TIMER with wParam = number,
// until the timer is killed or the window destroyed. Setting a number the window
// already uses replaces that timer and restarts its period. The message is made
// when the thread asks for one and nothing posted is waiting, so a busy thread gets
// one late WM_TIMER, not a burst. Time comes from the core's clock, so a fake clock
// drives these timers too. False with kErrorInvalidHandle for no live window.
bool setWindowTimer(uint32_t window, uintptr_t number, uint32_t periodMs);
// Effective at once: a WM_TIMER of this timer that was taken from the queue but not
// yet dispatched is not delivered. False with kErrorInvalidHandle for no live
// window, kErrorInvalidParameter for a number the window has no timer under.
bool killWindowTimer(uint32_t window, uintptr_t number);

} // namespace platform
