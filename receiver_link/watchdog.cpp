#include "receiver_link/link_library.h"

#include "common/driver_control_codes.h"
#include "platform/core/device.h"
#include "platform/core/timer_thread.h"

namespace usbpellor {

void LinkLibrary::armWatchdogLocked(int receiver, ReceiverState& state) {
    state.watchdog = platform::setTimer(
        timings_.watchdogMs, platform::TimerKind::OneShot,
        [this](uint32_t timerId, uintptr_t index) {
            RpuWatchdogProc(timerId, static_cast<int>(index));
        },
        static_cast<uintptr_t>(receiver));
}

void LinkLibrary::disarmWatchdogLocked(ReceiverState& state) {
    if (state.watchdog != 0) {
        platform::killTimer(state.watchdog);
        state.watchdog = 0;
    }
}

void LinkLibrary::RpuWatchdogProc(uint32_t timerId, int receiver) {
    ReceiverState& state = receivers_[receiver];
    std::lock_guard lock(state.lock);
    // A kill never waits for a callback that already started: one that lost the
    // race finds another id armed, or none, and leaves the receiver alone.
    if (state.watchdog != timerId) {
        return;
    }
    state.watchdog = 0;
    if (hasUntakenLocked(state)) {
        // The receiver did send: the process stood still (a paused machine) and hThUSB
        // has not come to it yet. Its blocks put the watchdog off again; if they stop
        // after all, the next period still ends in a reset.
        armWatchdogLocked(receiver, state);
        return;
    }
    log_.write(LogText::WatchdogFired, receiver);
    switchOffLocked(receiver, state); // hThOpCl opens it again
}

bool LinkLibrary::hasUntakenLocked(ReceiverState& state) {
    // The driver first: what it holds moves on into the rings, never back, and the
    // receiver's lock keeps hThUSB from taking anything out of them meanwhile.
    uint32_t inDriver = 0;
    const bool asked = platform::deviceIoControl(state.device, plndev::kPeekReceived, nullptr, 0,
                                                 &inDriver, sizeof(inDriver), nullptr, nullptr);
    return (asked && inDriver != 0) || state.replies.hasReply() || state.data.hasFinished();
}

void LinkLibrary::armReswitchOnLocked(int receiver, ReceiverState& state) {
    if (state.reswitchOn != 0) {
        platform::killTimer(state.reswitchOn);
    }
    state.reswitchOn = platform::setTimer(
        timings_.reswitchOnMs, platform::TimerKind::OneShot,
        [this](uint32_t timerId, uintptr_t index) {
            reswitchOnProc(timerId, static_cast<int>(index));
        },
        static_cast<uintptr_t>(receiver));
}

void LinkLibrary::reswitchOnProc(uint32_t timerId, int receiver) {
    ReceiverState& state = receivers_[receiver];
    std::lock_guard lock(state.lock);
    if (state.reswitchOn != timerId) {
        return;
    }
    state.reswitchOn = 0;
    // The run state is the workstation's: it starts the receiver again on its
    // EV_CONNECT 1, and that Start must not be taken for a repeat.
    switchOnLocked(receiver, state, OnBit::Leave);
}

} // namespace usbpellor
