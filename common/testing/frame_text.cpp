/*
 * Builds test frames from text between the start and end marks, and renders any frame back as text
 * for failed-assertion messages.
 */
#include "common/testing/frame_text.h"

#include <cstring>

#include "common/frame_text.h"

namespace plrm1::test {

FrameBytes framedText(std::string_view text) {
    FrameBytes frame{};
    frame[0] = kFrameStartMark;
    std::memcpy(frame.data() + 1, text.data(), text.size());
    frame[1 + text.size()] = kFrameEndMark;
    return frame;
}

std::string printable(std::span<const uint8_t> frame) {
    return frameAsText(frame);
}

} // namespace plrm1::test
