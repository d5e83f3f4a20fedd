#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "common/receiver_codes.h"
#include "platform/core/handles.h"

// The library's manual-reset events: five per receiver r at 5r to 5r+4, then the
// stop event at 45. hThUSB waits on all of them; the lowest signalled index is
// served first, so a receiver's replies come before its data, and stop last.
namespace usbpellor {

enum class ReceiverEvent {
    OwnCall = 0,       // the core's completion of the receiver's own call
    DeviceLost = 1,    // set by the driver
    ReplyReady = 2,    // set by the driver
    DataReady = 3,     // set by the driver
    NotResponding = 4, // set by the driver
};

class LinkEvents {
public:
    static constexpr size_t kPerReceiver = 5;
    static constexpr size_t kStopIndex = kPerReceiver * plrm1::kRpuCount;
    static constexpr size_t kCount = kStopIndex + 1;

    // Creates them all, unsignalled.
    LinkEvents();
    ~LinkEvents();
    LinkEvents(const LinkEvents&) = delete;
    LinkEvents& operator=(const LinkEvents&) = delete;

    platform::Handle of(int receiver, ReceiverEvent event) const;
    platform::Handle stop() const { return handles_[kStopIndex]; }
    // The four the driver signals, in the order it takes them.
    std::array<platform::Handle, 4> driverEvents(int receiver) const;
    std::span<const platform::Handle> all() const { return handles_; }
    // Set when the wanted or the connected mask changes; taken by hThOpCl's wait.
    platform::Handle masksChanged() const { return masksChanged_; }

    void resetReceiver(int receiver);
    // Once nothing uses them any more; later calls do nothing.
    void close();

private:
    std::array<platform::Handle, kCount> handles_{};
    platform::Handle masksChanged_ = platform::kNullHandle;
};

} // namespace usbpellor
