#include "receiver_link/data_ring.h"

#include "common/driver_control_codes.h"
#include "platform/core/errors.h"

namespace usbpellor {

DataRing::Start DataRing::startRead(platform::Handle device, int32_t attIF) {
    Slot& slot = slots_[write_];
    if (slot.inFlight) {
        return Start::SlotBusy;
    }
    slot.block.AttIF = attIF;
    const bool done =
        platform::deviceIoControl(device, plndev::kReadData, nullptr, 0, slot.block.Data,
                                  sizeof(slot.block.Data), nullptr, &slot.overlapped);
    if (!done && platform::lastError() != platform::kErrorIoPending) {
        return Start::Refused;
    }
    slot.inFlight = true;
    write_ = following(write_);
    return Start::Started;
}

} // namespace usbpellor
