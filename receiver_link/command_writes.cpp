/*
 * Writes a command frame through an overlapped device control and keeps each pending write's
 * record alive in records_ until it finishes.
 */
#include "receiver_link/command_writes.h"

#include <algorithm>

#include "common/driver_control_codes.h"
#include "platform/core/errors.h"

namespace usbpellor {

CommandWrites::Outcome CommandWrites::write(platform::Handle device, const Frame& frame) {
    // Records of finished writes are dropped first, so the list holds only writes still in flight.
    std::erase_if(records_,
                  [](const auto& record) { return platform::hasOverlappedIoCompleted(*record); });
    // Each record sits behind its own pointer, so its address stays fixed as the vector grows.
    auto& record = records_.emplace_back(std::make_unique<platform::Overlapped>());
    const bool done = platform::deviceIoControl(device, plndev::kWriteCommand, frame.data(),
                                                frame.size(), nullptr, 0, nullptr, record.get());
    if (!done && platform::lastError() == platform::kErrorIoPending) {
        return Outcome::Pending;
    }
    // Finished or refused: the driver holds no reference to the record.
    records_.pop_back();
    return done ? Outcome::DoneAtOnce : Outcome::Refused;
}

} // namespace usbpellor
