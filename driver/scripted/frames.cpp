/*
 * Builds and reads the fixed-size frames and blocks that tests trade with the driver through the
 * scripted receiver.
 */
#include "driver/scripted/frames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace plndev {

namespace {

constexpr uint8_t kStart = 0x02;
constexpr uint8_t kEnd = 0x03;

} // namespace

Frame textFrame(std::string_view text) {
    Frame frame{};
    // Leaves room for the start and end markers, so anything longer is cut.
    const size_t length = std::min(text.size(), frame.size() - 2);
    frame[0] = kStart;
    std::memcpy(frame.data() + 1, text.data(), length);
    frame[1 + length] = kEnd;
    return frame;
}

Frame rawFrame(std::string_view bytes) {
    Frame frame{};
    std::memcpy(frame.data(), bytes.data(), std::min(bytes.size(), frame.size()));
    return frame;
}

std::string frameText(const Frame& frame) {
    // The search starts after the start byte. Without a 0x03, the trailing zero padding is part of
    // the text.
    const auto end = std::find(frame.begin() + 1, frame.end(), kEnd);
    return std::string(frame.begin() + 1, end);
}

std::string announcementText(int attenuation) {
    char text[16];
    // With 40, the text is "C040x".
    std::snprintf(text, sizeof(text), "C%03dx", attenuation);
    return text;
}

Block numberedBlock(uint32_t number) {
    Block block{};
    // Writes the number into every 4-byte slot, and blockNumber reads it back from offset 0.
    for (size_t offset = 0; offset < block.size(); offset += sizeof(number)) {
        std::memcpy(block.data() + offset, &number, sizeof(number));
    }
    return block;
}

uint32_t blockNumber(const Block& block) {
    return readU32(block, 0);
}

} // namespace plndev
