#include "receiver_link/data_ring.h"

#include "common/driver_control_codes.h"
#include "platform/core/errors.h"

namespace usbpellor {

DataRing::Start DataRing::startRead(platform::Handle device, int32_t attIF) {
    Slot& slot = slots_[write_];
    if (slot.inFlight) {
        return Start::SlotBusy;
    }
    // Numbered before anything is written: a window still reading the slot's previous
    // block sees the change. 0 stays for "never filled".
    lastNumber_ = lastNumber_ == UINT32_MAX ? 1 : lastNumber_ + 1;
    plrm1::renumberForRefill(slot.data, lastNumber_);
    TPlrM1Data& block = slot.data.block;
    block.AttIF = attIF;
    const bool done = platform::deviceIoControl(device, plndev::kReadData, nullptr, 0, block.Data,
                                                sizeof(block.Data), nullptr, &slot.overlapped);
    if (!done && platform::lastError() != platform::kErrorIoPending) {
        return Start::Refused;
    }
    slot.inFlight = true;
    write_ = following(write_);
    return Start::Started;
}

} // namespace usbpellor
