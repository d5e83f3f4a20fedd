#include "receiver_link/link_library.h"

#include <chrono>
#include <string>

#include "common/driver_control_codes.h"
#include "platform/core/errors.h"
#include "platform/core/thread.h"

namespace usbpellor {

namespace {

constexpr uint32_t kIdentityWithType1 = 804;

std::string devicePath(int receiver) {
    return plndev::kDeviceNamePrefix + std::to_string(receiver);
}

// The driver may finish the identity call after it returned; the call's own record
// says when, whatever hThUSB does with the receiver's events meanwhile.
bool waitForCompletion(const platform::Overlapped& call, uint32_t timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!platform::hasOverlappedIoCompleted(call)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        platform::sleepMs(1);
    }
    return true;
}

} // namespace

int32_t LinkLibrary::ConnectRpu(int32_t receiver) {
    ReceiverState* state = receiverAt(receiver);
    if (!state) {
        return RpuResult::Done; // not wanted: nothing to open
    }
    std::lock_guard lock(state->lock);
    return connectLocked(receiver, *state);
}

int32_t LinkLibrary::connectLocked(int receiver, ReceiverState& state) {
    if (!masks_.wanted.has(receiver) || masks_.connected.has(receiver)) {
        return RpuResult::Done;
    }
    state.device = platform::createFile(devicePath(receiver), platform::kGenericAll, 0,
                                        platform::kCreateAlways, platform::kFileFlagOverlapped);
    if (state.device == platform::kInvalidHandleValue) {
        state.device = platform::kNullHandle;
        reportOpenFailed(receiver);
        return RpuResult::OpenFailed;
    }

    const auto driverEvents = events_.driverEvents(receiver);
    uint32_t identity = 0;
    state.ownCall.event = events_.of(receiver, ReceiverEvent::OwnCall);
    bool attached = platform::deviceIoControl(state.device, plndev::kAttachEvents,
                                              driverEvents.data(), sizeof(driverEvents), &identity,
                                              sizeof(identity), nullptr, &state.ownCall);
    if (!attached && platform::lastError() == platform::kErrorIoPending) {
        attached = waitForCompletion(state.ownCall, timings_.identityWaitMs) &&
                   state.ownCall.status.load() == platform::kStatusSuccess;
    }
    // A receiver that takes no reply read would be reported connected and stay mute.
    if (!attached || !state.replies.startRead(state.device)) {
        closeDeviceLocked(receiver, state);
        reportOpenFailed(receiver);
        return RpuResult::OpenFailed;
    }

    masks_.connected.set(receiver);
    masks_.openFailed.clear(receiver);
    PostRpuMessage(receiver, EV_CONNECT, 1);
    PostRpuMessage(receiver, EV_RPU_TYPE, identity == kIdentityWithType1 ? 1 : 0);
    log_.write(LogText::DeviceConnected, receiver);
    return RpuResult::Done;
}

void LinkLibrary::reportOpenFailed(int receiver) {
    // Once until the next good open, however often the watcher retries.
    if (!masks_.openFailed.set(receiver)) {
        PostRpuMessage(receiver, EV_CONNECT, 0);
    }
}

int32_t LinkLibrary::SwitchRpu(int32_t receiver, bool on) {
    ReceiverState* state = receiverAt(receiver);
    if (!state) {
        return refuseUnwanted();
    }
    std::lock_guard lock(state->lock);
    if (on) {
        return switchOnLocked(receiver, *state, OnBit::Follow);
    }
    if (!masks_.wanted.has(receiver)) {
        return refuseUnwanted();
    }
    switchOffLocked(receiver, *state);
    return RpuResult::Done;
}

int32_t LinkLibrary::refuseUnwanted() {
    log_.write(LogText::NotWanted);
    return RpuResult::NotWanted;
}

int32_t LinkLibrary::switchOnLocked(int receiver, ReceiverState& state, OnBit onBit) {
    if (!masks_.wanted.has(receiver)) {
        return refuseUnwanted();
    }
    if (onBit == OnBit::Follow) {
        masks_.on.set(receiver);
    }
    if (state.device != platform::kNullHandle) {
        log_.write(LogText::AlreadyOn, receiver);
        return RpuResult::NotOpen;
    }
    log_.write(LogText::SwitchedOn, receiver);
    const int32_t result = connectLocked(receiver, state);
    if (result != RpuResult::Done && onBit == OnBit::Follow) {
        masks_.on.clear(receiver); // not running: the next Start must be sent
    }
    return result;
}

void LinkLibrary::switchOffLocked(int receiver, ReceiverState& state) {
    if (state.device == platform::kNullHandle) {
        return;
    }
    // A receiver switched off has no data to watch; a watchdog left armed would
    // switch off its next connection.
    disarmWatchdogLocked(state);
    masks_.on.clear(receiver);
    closeDeviceLocked(receiver, state);
    masks_.connected.clear(receiver);
    masksChanged();
    log_.write(LogText::SwitchedOff, receiver);
    PostRpuMessage(receiver, EV_CONNECT, 0);
}

void LinkLibrary::closeDeviceLocked(int receiver, ReceiverState& state) {
    platform::cancelIo(state.device);
    platform::sleepMs(timings_.switchOffSettleMs);
    platform::closeHandle(state.device);
    state.device = platform::kNullHandle;
    state.writes.forgetAll();
    // The closed device sets none of them any more; one it set before is stale.
    events_.resetReceiver(receiver);
}

} // namespace usbpellor
