#include "receiver_link/reply_ring.h"

#include "common/driver_control_codes.h"
#include "platform/core/errors.h"

namespace usbpellor {

bool ReplyRing::startRead(platform::Handle device) {
    Frame& frame = frames_[index_];
    const bool done = platform::deviceIoControl(device, plndev::kReadReply, nullptr, 0,
                                                frame.data(), frame.size(), nullptr, &overlapped_);
    reading_ = done || platform::lastError() == platform::kErrorIoPending;
    return reading_;
}

bool ReplyRing::hasReply() const {
    // A reply-ready signal left over from an earlier open finds this open's read
    // still pending, and its buffer is not touched.
    return reading_ && overlapped_.status.load() == platform::kStatusSuccess;
}

void ReplyRing::advance() {
    reading_ = false;
    index_ = (index_ + 1) % kSize;
}

} // namespace usbpellor
