#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/receiver_records.h"
#include "common/testing/frame_text.h"
#include "driver/wire.h"

// Frames for the simulator's tests: command frames written from their text, and
// reply frames read back exactly as the workstation's receiver library reads them.
namespace plnsim::test {

using Frame = std::array<uint8_t, plndev::kFrameSize>;

// 0x02, the text, 0x03, zeros: "F14250000" is the frame the library writes to tune.
Frame commandFrame(std::string_view text);
// The same shape for an expected reply; the text may hold any byte.
inline Frame replyFrame(std::string_view text) {
    return commandFrame(text);
}
using plrm1::test::printable;

// The library's reading: length = (first 0x03 at or after byte 1) - 3; each digit
// counts c - '0' unchecked; a '-' sign is negative, anything else positive.
std::optional<size_t> replyLength(std::span<const uint8_t> frame);
int32_t readNumber(std::span<const uint8_t> frame, size_t at, size_t width);
int32_t readSigned(std::span<const uint8_t> frame, size_t signAt, size_t width);
// Nothing when the letter or the length is not the state's (S, 54) or the stop
// scan's (A, 27); the ranges are not checked here.
std::optional<TPlrM1State> readState(std::span<const uint8_t> frame);
std::optional<TPlrM1StopScan> readStopScan(std::span<const uint8_t> frame);

} // namespace plnsim::test
