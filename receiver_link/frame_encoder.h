#pragma once

#include <array>
#include <cstdint>

// The command frames the library writes to a receiver: 0x02, the command letter,
// the fields as ASCII digits back to back, 0x03 right after the last field, zeros
// to the end of the 64 bytes.
namespace usbpellor {

using Frame = std::array<uint8_t, 64>;

// Whether a command code is sent as a frame (2 to 33 and 35 to 37).
bool isFrameCommand(int32_t code);

enum class EncodeOutcome {
    Encoded,
    OutOfRange, // result 20: nothing is sent and nothing changes
};

// Checks the parameter of a frame command against the values the command accepts
// and builds its frame. A command that reads a parameter answers OutOfRange for a
// null one; commands 17, 18, 25 and 32 never read it. Values of the unchecked
// commands that do not fit their fields lose their high digits and their sign
// (INT32_MIN included). The layouts and accepted values are common/command_frames.h.
// The frame is written only when the outcome is Encoded; a code that writes no
// frame (see isFrameCommand) answers OutOfRange.
EncodeOutcome encodeCommandFrame(int32_t code, const void* param, Frame& frame);

} // namespace usbpellor
