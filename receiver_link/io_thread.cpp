#include "receiver_link/link_library.h"

#include "platform/core/event.h"
#include "platform/core/thread.h"
#include "platform/core/waitable.h"

namespace usbpellor {

namespace {

// After a failed wait the index means nothing; pause instead of spinning on it.
constexpr uint32_t kFailedWaitPauseMs = 10;

} // namespace

void LinkLibrary::ThUSBProc() {
    // Looked up once: the thread waits on every receiver's events again for each block.
    const platform::WaitSet events(events_.all());
    while (true) {
        const uint32_t signalled = events.wait(timings_.ioWaitMs);
        if (signalled == platform::kWaitTimeout) {
            continue;
        }
        if (signalled == platform::kWaitFailed) {
            platform::sleepMs(kFailedWaitPauseMs);
            if (stopRequested()) {
                return;
            }
            continue;
        }
        const size_t index = signalled - platform::kWaitObject0;
        if (index == LinkEvents::kStopIndex) {
            return; // the stop event stays set and open: command 0 closes it
        }
        onReceiverEvent(static_cast<int>(index / LinkEvents::kPerReceiver),
                        static_cast<ReceiverEvent>(index % LinkEvents::kPerReceiver));
    }
}

bool LinkLibrary::stopRequested() const {
    // A stop event that cannot be waited on any more can never be set either.
    return platform::waitForSingleObject(events_.stop(), 0) != platform::kWaitTimeout;
}

void LinkLibrary::onReceiverEvent(int receiver, ReceiverEvent event) {
    // Reset before the work, so that a signal arriving during it is served next round.
    platform::resetEvent(events_.of(receiver, event));
    if (event == ReceiverEvent::OwnCall) {
        return; // the opener reads the call's own record; the lock may be the opener's
    }
    ReceiverState& state = receivers_[receiver];
    std::lock_guard lock(state.lock);
    switch (event) {
    case ReceiverEvent::DeviceLost:
        switchOffLocked(receiver, state); // hThOpCl opens it again once it is back
        break;
    case ReceiverEvent::ReplyReady:
        onReplyReadyLocked(receiver, state);
        break;
    case ReceiverEvent::DataReady:
        onDataReadyLocked(receiver, state);
        break;
    case ReceiverEvent::NotResponding:
        onNotRespondingLocked(receiver, state);
        break;
    case ReceiverEvent::OwnCall:
        break;
    }
}

void LinkLibrary::onReplyReadyLocked(int receiver, ReceiverState& state) {
    if (!masks_.connected.has(receiver) || !state.replies.hasReply()) {
        return;
    }
    const ParsedReply reply = parseReply(state.replies.current());
    state.replies.advance();
    // A data announcement starts its block's read before the next reply is read:
    // the driver binds a data read to the latest announcement read.
    applyReply(receiver, state, reply);
    if (!state.replies.startRead(state.device)) {
        // Without a reply read the receiver would stay deaf; reopening cures it.
        switchOffLocked(receiver, state);
    }
}

void LinkLibrary::onDataReadyLocked(int receiver, ReceiverState& state) {
    if (masks_.watchdogAllowed.has(receiver)) {
        disarmWatchdogLocked(state);
    }
    handOverFinishedLocked(receiver, state);
    if (state.watchdog == 0 && masks_.connected.has(receiver) && masks_.on.has(receiver)) {
        armWatchdogLocked(receiver, state);
    }
}

void LinkLibrary::handOverFinishedLocked(int receiver, ReceiverState& state) {
    state.data.takeFinished([&](TPlrM1Data& block, uint32_t number) {
        postMessage(plrm1::packDataWParam(receiver, number), reinterpret_cast<intptr_t>(&block));
    });
}

void LinkLibrary::onNotRespondingLocked(int receiver, ReceiverState& state) {
    log_.write(LogText::NotResponding);
    switchOffLocked(receiver, state);
    // The switch-on follows on the timer thread: sleeping here would stall every
    // other receiver past its watchdog.
    armReswitchOnLocked(receiver, state);
}

} // namespace usbpellor
