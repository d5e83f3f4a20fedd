/*
 * Serves the library's single control entry: uninit, init, on/off and the mask commands are
 * handled here, and any code with a frame layout is encoded and written to the receiver.
 * sendFrameCommand keeps the shared masks (levelReports, connected, on) in step with what is sent,
 * connects a receiver that is not connected yet, and for Start waits a settle time before writing.
 * writeFrame holds the receiver's lock while its CommandWrites takes the frame.
 */
#include "receiver_link/link_library.h"

#include <cstring>

#include "platform/core/thread.h"

namespace usbpellor {

int32_t LinkLibrary::control(int32_t receiver, int32_t command, void* param) {
    switch (command) {
    case RpuCommand::RpuUninit:
        return RpuUninit();
    case RpuCommand::RpuInit:
        return RpuInit(static_cast<const TRpuInitParam*>(param));
    case RpuCommand::RpuOnOff:
        // A null parameter answers OutOfRange before anything is read.
        if (!param) {
            return RpuResult::OutOfRange;
        }
        return SwitchRpu(receiver, *static_cast<const int32_t*>(param) != 0);
    case RpuCommand::SetWantedMask:
        if (!param) {
            return RpuResult::OutOfRange;
        }
        masks_.wanted.store(*static_cast<const uint32_t*>(param));
        masksChanged();
        return RpuResult::NoSuchCommand;
    case RpuCommand::GetMasks:
        if (param) {
            const TRpuMasks masks{masks_.wanted.load(), masks_.connected.load(),
                                  masks_.openFailed.load()};
            std::memcpy(param, &masks, sizeof(masks));
        }
        return RpuResult::NoSuchCommand;
    default:
        if (isFrameCommand(command)) {
            return sendFrameCommand(receiver, command, param);
        }
        return RpuResult::NoSuchCommand;
    }
}

int32_t LinkLibrary::sendFrameCommand(int32_t receiver, int32_t command, const void* param) {
    Frame frame{};
    // Encoding comes first, so a rejected parameter changes no mask and opens no connection.
    if (encodeCommandFrame(command, param, frame) == EncodeOutcome::OutOfRange) {
        return RpuResult::OutOfRange;
    }
    if (command == RpuCommand::AGC) {
        const int32_t mode = *static_cast<const int32_t*>(param);
        // Mode 4 or below turns level reports on for this receiver; mode 2 sets the bit, mode 5
        // clears it.
        if (mode <= 4) {
            masks_.levelReports.set(receiver);
        } else {
            masks_.levelReports.clear(receiver);
        }
    }
    // Connected on demand, before any frame is written.
    if (!masks_.connected.has(receiver)) {
        ConnectRpu(receiver);
    }
    if (command != RpuCommand::Start) {
        return writeFrame(receiver, frame);
    }

    const int32_t run = *static_cast<const int32_t*>(param);
    // A repeated start for a receiver already marked on sends nothing.
    if (run != 0 && masks_.on.has(receiver)) {
        return RpuResult::Done; // running already: nothing to send
    }
    if (run != 0) {
        // Marked on before the settle wait, so a second start meanwhile is taken as a repeat.
        masks_.on.set(receiver);
    } else {
        // Cleared before the watchdog goes, so that hThUSB cannot arm it again.
        masks_.on.clear(receiver);
        ReceiverState* state = receiverAt(receiver);
        if (state && masks_.watchdogAllowed.has(receiver)) {
            std::lock_guard lock(state->lock);
            disarmWatchdogLocked(*state);
        }
    }
    // Not under the receiver's lock: hThUSB goes on serving the receiver meanwhile.
    platform::sleepMs(timings_.startSettleMs);
    const int32_t result = writeFrame(receiver, frame);
    if (run != 0 && result != RpuResult::Done) {
        // A start that was not sent must not leave the receiver marked as running,
        // or the next start would be taken for a repeat and never sent.
        masks_.on.clear(receiver);
    }
    return result;
}

int32_t LinkLibrary::writeFrame(int32_t receiver, const Frame& frame) {
    if (ReceiverState* state = receiverAt(receiver)) {
        std::lock_guard lock(state->lock);
        if (state->device != platform::kNullHandle) {
            // Only a pending write answers Done; one completed within the call or refused answers
            // WriteNotPending.
            if (state->writes.write(state->device, frame) == CommandWrites::Outcome::Pending) {
                return RpuResult::Done;
            }
            log_.write(LogText::FrameRefused);
            return RpuResult::WriteNotPending;
        }
    }
    // Reached for an unknown receiver or one whose device is not open.
    log_.write(LogText::DeviceNotOpen, receiver);
    return RpuResult::NotOpen;
}

} // namespace usbpellor
