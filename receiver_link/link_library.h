#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>

#include "common/receiver_records.h"
#include "platform/core/handles.h"
#include "receiver_link/link_events.h"
#include "receiver_link/link_log.h"
#include "receiver_link/link_timings.h"
#include "receiver_link/receiver_masks.h"
#include "receiver_link/receiver_state.h"
#include "receiver_link/reply_parser.h"

// USBPellorM1, the receiver link library: everything one load of it keeps, and the
// operations its entry point Rpu8NControl, its two threads hThUSB and hThOpCl and
// its timers run. The shared object makes one when it is loaded; tests make as
// many as they like, each with its own folder for the log and its own timings.
namespace usbpellor {

class LinkLibrary {
public:
    // The load: opens "PellorLog.log" in folder, writes the dated header and creates
    // the events.
    explicit LinkLibrary(const std::filesystem::path& folder, const LinkTimings& timings = {});
    // Runs command 0 when the caller never sent it, so that no thread or timer
    // outlives the state it works on.
    ~LinkLibrary();
    LinkLibrary(const LinkLibrary&) = delete;
    LinkLibrary& operator=(const LinkLibrary&) = delete;

    // Rpu8NControl: one command for one receiver, on the caller's thread.
    int32_t control(int32_t receiver, int32_t command, void* param);

private:
    // The entry point's commands.
    int32_t RpuInit(const TRpuInitParam* param);
    int32_t RpuUninit();
    int32_t sendFrameCommand(int32_t receiver, int32_t command, const void* param);
    int32_t writeFrame(int32_t receiver, const Frame& frame);
    void stopTimers();

    // Opening and closing. ConnectRpu and SwitchRpu take the receiver's lock; the
    // others run with it held.
    int32_t ConnectRpu(int32_t receiver);
    int32_t SwitchRpu(int32_t receiver, bool on);
    enum class OnBit { Follow, Leave };
    int32_t connectLocked(int receiver, ReceiverState& state);
    int32_t switchOnLocked(int receiver, ReceiverState& state, OnBit onBit);
    void switchOffLocked(int receiver, ReceiverState& state);
    void closeDeviceLocked(int receiver, ReceiverState& state);
    void reportOpenFailed(int receiver);
    int32_t refuseUnwanted();

    // hThUSB.
    void ThUSBProc();
    void onReceiverEvent(int receiver, ReceiverEvent event);
    void onReplyReadyLocked(int receiver, ReceiverState& state);
    void onDataReadyLocked(int receiver, ReceiverState& state);
    // Posts the blocks whose reads have finished, in order.
    void handOverFinishedLocked(int receiver, ReceiverState& state);
    void onNotRespondingLocked(int receiver, ReceiverState& state);
    void applyReply(int receiver, ReceiverState& state, const ParsedReply& reply);
    void applyLevel(int receiver, const ParsedReply& reply);
    bool stopRequested() const;

    // hThOpCl.
    void ThOpClProc();
    // Wakes hThOpCl from its rest while the masks agree.
    void masksChanged();

    // The watchdog and the switch-on after a reset, on the timer thread.
    void armWatchdogLocked(int receiver, ReceiverState& state);
    void disarmWatchdogLocked(ReceiverState& state);
    void RpuWatchdogProc(uint32_t timerId, int receiver);
    // Something the receiver sent since has not been taken yet, in the driver or in
    // the rings.
    static bool hasUntakenLocked(ReceiverState& state);
    void armReswitchOnLocked(int receiver, ReceiverState& state);
    void reswitchOnProc(uint32_t timerId, int receiver);

    void PostRpuMessage(int32_t receiver, int32_t event, intptr_t lParam);
    void postMessage(uintptr_t wParam, intptr_t lParam);
    void PostRpuError(int32_t receiver, int32_t event, int32_t field);

    // Null for an index outside 0 to 8.
    ReceiverState* receiverAt(int32_t receiver);

    const LinkTimings timings_;
    LinkLog log_;
    LinkEvents events_;
    ReceiverMasks masks_;
    std::array<ReceiverState, plrm1::kRpuCount> receivers_;
    // The target of the notifications, stored by command 1.
    std::atomic<uint32_t> window_{0};
    std::atomic<uint32_t> messageId_{0};
    platform::Handle hThUSB = platform::kNullHandle;
    platform::Handle hThOpCl = platform::kNullHandle;
    // Once the I/O thread has started, command 1 is done for this load.
    bool ioThreadStarted_ = false;
    bool uninitDone_ = false;
    // One for all receivers: one accepted level reply in 17 is passed on. hThUSB's.
    uint8_t levelCounter_ = 0;
};

} // namespace usbpellor
