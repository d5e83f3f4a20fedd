#include "receiver_link/link_library.h"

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
    log_.write(LogText::WatchdogFired, receiver);
    switchOffLocked(receiver, state); // hThOpCl opens it again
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
