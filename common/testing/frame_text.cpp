#include "common/testing/frame_text.h"

#include <cstdio>
#include <cstring>

namespace plrm1::test {

FrameBytes framedText(std::string_view text) {
    FrameBytes frame{};
    frame[0] = kFrameStartMark;
    std::memcpy(frame.data() + 1, text.data(), text.size());
    frame[1 + text.size()] = kFrameEndMark;
    return frame;
}

std::string printable(std::span<const uint8_t> frame) {
    std::string text;
    for (const uint8_t c : frame) {
        if (c >= 0x20 && c < 0x7F) {
            text.push_back(static_cast<char>(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            text += hex;
        }
    }
    return text;
}

} // namespace plrm1::test
