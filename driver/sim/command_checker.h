#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/command_frames.h"
#include "common/receiver_ranges.h"
#include "driver/wire.h"

// Judges every command frame before the receiver acts on it. A frame that is not
// exactly what a command of its letter looks like changes nothing; its verdict is
// counted so that a test or an operator can see what arrived malformed.
namespace plnsim {

using plrm1::CommandFrameLayout;
using plrm1::FrameField;

// The values a receiver takes in a command with one value. The frame layouts are
// the library's (common/command_frames.h), but the receiver is more lenient than the
// library: it takes everything from the lowest to the highest value that the
// library sends or that its state may report for the same setting (RegimDemod 0 to
// 99, AttHF 0 to 45 in any step, Cmd26 0 to 11000, SquelchTime 0 to 50, which it
// holds as its shortest, 1), so whatever the library sends is taken and a state
// reply is always one the workstation accepts. Nothing for the records and Cmd37,
// whose fields hold whatever their digits can.
std::optional<plrm1::ValueRange> receiverAccepts(const CommandFrameLayout& layout);

enum class FrameVerdict : uint8_t {
    Accepted,
    NoStartMark,   // byte 0 is not 0x02
    UnknownLetter, // byte 1 names no command
    BadCharacter,  // a field holds something other than a digit (or its sign)
    NoEndMark,     // 0x03 is not right after the last field
    DirtyTail,     // a byte after 0x03 is not zero
    OutOfRange,    // well formed, but the value is one the receiver does not take
};
inline constexpr size_t kFrameVerdictCount = 7;

std::string_view verdictName(FrameVerdict verdict);

struct CommandFrame {
    char letter = 0;
    uint8_t valueCount = 0;
    std::array<int32_t, plrm1::kMaxFrameFields> values{}; // in frame order

    int32_t value() const { return values[0]; }
};

struct FrameCheck {
    FrameVerdict verdict = FrameVerdict::Accepted;
    size_t faultIndex = 0; // the byte that decided a verdict other than Accepted
    CommandFrame command;  // the letter and values of an accepted frame
};

using CommandBytes = std::span<const uint8_t, plndev::kFrameSize>;

FrameCheck checkCommandFrame(CommandBytes frame);

} // namespace plnsim
