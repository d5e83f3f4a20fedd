#pragma once

#include <array>
#include <cstdint>

#include "platform/core/device.h"
#include "receiver_link/frame_encoder.h"

// A receiver's ring of 16 reply frames with one read always outstanding: each
// reply is parsed from the buffer its own read filled, while the next read already
// fills the following one.
namespace usbpellor {

class ReplyRing {
public:
    static constexpr uint32_t kSize = 16;

    // Reads the next reply into the current buffer; false when the driver refused.
    bool startRead(platform::Handle device);
    // The outstanding read has completed into the current buffer.
    bool hasReply() const;
    const Frame& current() const { return frames_[index_]; }
    // Takes the current reply and moves on to the next buffer.
    void advance();

private:
    std::array<Frame, kSize> frames_{};
    uint32_t index_ = 0;
    platform::Overlapped overlapped_;
    bool reading_ = false;
};

} // namespace usbpellor
