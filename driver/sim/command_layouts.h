#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/receiver_ranges.h"

// The command frames a receiver understands: 0x02, the letter, the fields as ASCII
// digits back to back (a signed field starts with '0' for positive or '-'), 0x03
// right after the last field, zeros to the end of the 64 bytes.
namespace plnsim {

inline constexpr uint8_t kStartMark = 0x02;
inline constexpr uint8_t kEndMark = 0x03;
inline constexpr size_t kMaxCommandFields = 8;

struct CommandField {
    std::string_view name;
    uint8_t width = 0;
    bool isSigned = false;
};

struct CommandLayout {
    char letter = 0;
    std::string_view name;
    uint8_t fieldCount = 0;
    std::array<CommandField, kMaxCommandFields> fields{};
    // The values the receiver takes for a command with one value; commands with
    // several fields carry records whose fields it judges itself.
    std::optional<plrm1::ValueRange> accepted;

    constexpr size_t endMarkIndex() const {
        size_t index = 2;
        for (size_t i = 0; i < fieldCount; ++i) {
            index += fields[i].width + (fields[i].isSigned ? 1 : 0);
        }
        return index;
    }
};

std::span<const CommandLayout> commandLayouts();
// The layout of a command letter; null for a letter the receiver does not know.
const CommandLayout* findCommandLayout(char letter);

} // namespace plnsim
