#include "receiver_link/link_library.h"

#include <utility>

#include "platform/core/event.h"
#include "platform/core/thread.h"
#include "platform/core/timer_thread.h"
#include "platform/core/waitable.h"

namespace usbpellor {

int32_t LinkLibrary::RpuInit(const TRpuInitParam* param) {
    if (!param) {
        return RpuResult::OutOfRange;
    }
    if (ioThreadStarted_) {
        // A second thread pair would serve the same events; the first one stays.
        return RpuResult::ThreadNotCreated;
    }
    window_.store(param->Wnd);
    messageId_.store(param->MsgId);
    masks_.wanted.store(param->WantedMask & kAllReceivers);

    hThUSB = platform::createThread([this] { ThUSBProc(); }, {.name = "hThUSB"});
    if (hThUSB == platform::kNullHandle) {
        // Without the I/O thread the watcher would open receivers nobody serves.
        log_.write(LogText::IoThreadNotCreated);
        return RpuResult::ThreadNotCreated;
    }
    ioThreadStarted_ = true;
    hThOpCl = platform::createThread([this] { ThOpClProc(); }, {.name = "hThOpCl"});
    if (hThOpCl == platform::kNullHandle) {
        log_.write(LogText::WatcherNotCreated);
        return RpuResult::ThreadNotCreated;
    }
    log_.write(LogText::InitUsb);
    // Every receiver gets a working watchdog, also one made wanted later by 137.
    masks_.watchdogAllowed.store(kAllReceivers);
    return RpuResult::Done;
}

int32_t LinkLibrary::RpuUninit() {
    uninitDone_ = true;
    platform::setEvent(events_.stop());
    // Once both threads have ended, nothing but the timers can reach a receiver.
    for (platform::Handle* thread : {&hThUSB, &hThOpCl}) {
        if (*thread != platform::kNullHandle) {
            platform::waitForSingleObject(*thread, platform::kInfinite);
            platform::closeHandle(*thread);
            *thread = platform::kNullHandle;
        }
    }
    stopTimers();

    for (int receiver = 0; receiver < plrm1::kRpuCount; ++receiver) {
        if (masks_.connected.has(receiver)) {
            ReceiverState& state = receivers_[receiver];
            std::lock_guard lock(state.lock);
            switchOffLocked(receiver, state);
        }
    }
    masks_.connected.store(0);

    log_.write(ioThreadStarted_ ? LogText::ThreadClosed : LogText::IoThreadNeverStarted);
    events_.close();
    log_.close();
    return ioThreadStarted_ ? RpuResult::Done : RpuResult::IoThreadNotRunning;
}

void LinkLibrary::stopTimers() {
    for (ReceiverState& state : receivers_) {
        uint32_t watchdog = 0;
        uint32_t reswitchOn = 0;
        {
            // A callback that already started finds its id gone and does nothing.
            std::lock_guard lock(state.lock);
            watchdog = std::exchange(state.watchdog, 0);
            reswitchOn = std::exchange(state.reswitchOn, 0);
        }
        for (uint32_t timer : {watchdog, reswitchOn}) {
            if (timer != 0) {
                platform::killTimer(timer);
            }
        }
    }
    // Waits out a callback still running, so that none outlives this command.
    platform::drainTimers();
}

} // namespace usbpellor
