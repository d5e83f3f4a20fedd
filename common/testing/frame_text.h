#pragma once

#include "common/command_frames.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Frames written and read as text in the tests of both sides of the receiver link.
namespace plrm1::test {

using FrameBytes = std::array<uint8_t, kFrameSize>;

// 0x02, the text, 0x03, zeros to the end: "F14250000" is the frame that tunes.
FrameBytes framedText(std::string_view text);

// The whole frame as text (common/frame_text.h), zeros to the end included, so that a
// failed comparison shows where two frames part.
std::string printable(std::span<const uint8_t> frame);

} // namespace plrm1::test
