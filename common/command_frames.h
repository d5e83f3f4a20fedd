#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/receiver_codes.h"
#include "common/receiver_ranges.h"
#include "common/receiver_records.h"

// The command frames that the receiver link library writes and a receiver reads,
// one table for both sides: 0x02, the command letter, the fields as
// ASCII digits back to back, 0x03 right after the last field, zeros to byte 63.
//
// A number field of width w holds the lowest w decimal digits of the value's
// magnitude, zero-padded on the left. A signed field puts one sign character
// before them: '0' when the value is above 0, '-' when it is 0 or below.
namespace plrm1 {

inline constexpr size_t kFrameSize = 64;
inline constexpr uint8_t kFrameStartMark = 0x02;
inline constexpr uint8_t kFrameEndMark = 0x03;
inline constexpr size_t kMaxFrameFields = 8;

// What a command's parameter points to.
enum class CommandParam : uint8_t {
    None,   // not read (may be null); the frame carries "0" or, for Z, nothing
    Value,  // one signed 32-bit value
    Record, // a record of signed 32-bit values (TScanChannel, TScan_Range, ...)
};

struct FrameField {
    std::string_view name;
    uint8_t width = 0;
    bool isSigned = false;
    // Which 32-bit value of the parameter the field carries: 0 for a one-value
    // command, the record's value index for a record (StartScanning sends its
    // record out of order).
    uint8_t valueIndex = 0;

    constexpr size_t size() const { return width + (isSigned ? 1u : 0u); }
};

// The values a command with one value takes: up to three ranges, optionally
// restricted to multiples of a step. An unchecked command takes every value.
struct AcceptedValues {
    bool checked = false;
    uint8_t rangeCount = 0;
    std::array<ValueRange, 3> ranges{};
    int32_t multipleOf = 1;

    constexpr bool accepts(int64_t value) const {
        if (!checked) {
            return true;
        }
        if (value % multipleOf != 0) {
            return false;
        }
        for (size_t i = 0; i < rangeCount; ++i) {
            if (ranges[i].min <= value && value <= ranges[i].max) {
                return true;
            }
        }
        return false;
    }

    // The smallest single range holding every accepted value; nothing when unchecked.
    constexpr std::optional<ValueRange> hull() const {
        if (!checked || rangeCount == 0) {
            return std::nullopt;
        }
        return ValueRange{ranges[0].min, ranges[rangeCount - 1].max};
    }
};

inline constexpr AcceptedValues kUnchecked{};

constexpr AcceptedValues accepting(ValueRange range, int32_t multipleOf = 1) {
    return {true, 1, {{range}}, multipleOf};
}
constexpr AcceptedValues accepting(ValueRange a, ValueRange b) {
    return {true, 2, {{a, b}}, 1};
}
constexpr AcceptedValues accepting(ValueRange a, ValueRange b, ValueRange c) {
    return {true, 3, {{a, b, c}}, 1};
}

// The index of a record's 32-bit value, so that the table below follows the
// record declarations instead of restating them.
template <typename Record>
consteval uint8_t valueIndexOf(int32_t Record::*member) {
    constexpr size_t kCount = sizeof(Record) / sizeof(int32_t);
    Record record{};
    record.*member = 1;
    const auto values = std::bit_cast<std::array<int32_t, kCount>>(record);
    for (size_t i = 0; i < kCount; ++i) {
        if (values[i] == 1) {
            return static_cast<uint8_t>(i);
        }
    }
    return 0xFF;
}

struct CommandFrameLayout {
    int32_t code = 0;
    char letter = 0;
    std::string_view name;
    CommandParam param = CommandParam::None;
    uint8_t fieldCount = 0;
    std::array<FrameField, kMaxFrameFields> fields{};
    // What the library sends: a value outside answers 20. A command without a
    // parameter sends the fixed value 0; records go unchecked.
    AcceptedValues accepted = kUnchecked;
    // The field of TPlrM1State in which the receiver reports the same setting;
    // -1 when the state carries none.
    int8_t stateField = -1;

    constexpr std::span<const FrameField> fieldList() const { return {fields.data(), fieldCount}; }
    // Signed 32-bit values the parameter points to.
    constexpr size_t valueCount() const {
        return param == CommandParam::None ? 0 : param == CommandParam::Value ? 1 : fieldCount;
    }
    constexpr size_t endMarkIndex() const {
        size_t index = 2;
        for (const FrameField& field : fieldList()) {
            index += field.size();
        }
        return index;
    }
};

namespace detail {

constexpr CommandFrameLayout value(RpuCommand::Code code, char letter, std::string_view name,
                                   uint8_t width, AcceptedValues accepted, int8_t stateField = -1,
                                   bool isSigned = false) {
    return {code,     letter,    name, CommandParam::Value, 1, {{{name, width, isSigned, 0}}},
            accepted, stateField};
}

// A setting that the state reply reports back in field stateField; the library
// sends the values of that field's range unless the command narrows them.
constexpr CommandFrameLayout setting(RpuCommand::Code code, char letter, uint8_t stateField,
                                     uint8_t width, bool isSigned = false) {
    return value(code, letter, kStateFields[stateField].name, width,
                 accepting(kStateFields[stateField].range), static_cast<int8_t>(stateField),
                 isSigned);
}

// The commands without a value carry the single character "0".
constexpr CommandFrameLayout noValue(RpuCommand::Code code, char letter, std::string_view name) {
    return {code, letter, name, CommandParam::None, 1, {{{name, 1, false, 0}}}, accepting({0, 0})};
}

template <typename Record>
consteval FrameField digits(std::string_view name, uint8_t width, int32_t Record::*member) {
    return {name, width, false, valueIndexOf(member)};
}

} // namespace detail

// Every frame command, codes 2 to 37 without 34 (RpuOnOff writes no frame), in code
// order.
inline constexpr std::array<CommandFrameLayout, 35> kCommandFrames{{
    detail::setting(RpuCommand::Frequency, 'F', 0, 8),
    // The state may report any mode up to 99; the library sends the modes it knows.
    detail::value(RpuCommand::RegimDemod, 'E', "RegimDemod", 2,
                  accepting({0, 40}, {90, 93}, {99, 99}), 1),
    detail::setting(RpuCommand::BeatTone, 'L', 2, 4, true),
    detail::setting(RpuCommand::Stlg, 'T', 3, 4),
    detail::setting(RpuCommand::Vtlg, 'G', 4, 4),
    detail::setting(RpuCommand::BandIF, 'H', 5, 5),
    detail::setting(RpuCommand::BandLF, 'R', 6, 1),
    detail::setting(RpuCommand::Cmd9, 'S', 7, 1),
    detail::setting(RpuCommand::ThrAGC, 'X', 8, 2, true),
    detail::setting(RpuCommand::AGC, 'J', 9, 1),
    // HF attenuation comes in steps of 3 dB.
    detail::value(RpuCommand::AttHF, 'B', "AttHF", 2, accepting(kSettingLimits.attHF, 3), 10),
    detail::setting(RpuCommand::AttIF, 'C', 11, 3),
    detail::setting(RpuCommand::AmplLF, 'D', 12, 2),
    detail::setting(RpuCommand::RefGen, 'U', 13, 1),
    detail::setting(RpuCommand::Input, 'I', 14, 1),
    detail::noValue(RpuCommand::GetStateRpu, 'Y', "GetStateRpu"),
    detail::noValue(RpuCommand::Cmd18, 'r', "Cmd18"),
    detail::setting(RpuCommand::ShiftSB, 'e', 15, 4),
    detail::value(RpuCommand::Cmd20, 'o', "Cmd20", 4, accepting({10, 5000})),
    detail::setting(RpuCommand::Squelch, 'i', 16, 1),
    detail::setting(RpuCommand::SquelchThr, 'v', 17, 2, true),
    // A squelch time of 0 is sent, although the state reports 1 to 50 only.
    detail::value(RpuCommand::SquelchTime, 'w', "SquelchTime", 2, accepting({0, 50}), 18),
    detail::value(RpuCommand::Start, 's', "Start", 1, accepting({0, 2})),
    detail::noValue(RpuCommand::Cmd25, 'd', "Cmd25"),
    detail::value(RpuCommand::Cmd26, 'K', "Cmd26", 5, accepting({0, 0}, {100, 11000})),
    detail::value(RpuCommand::Cmd27, 'M', "Cmd27", 5, accepting({0, 5500})),
    detail::value(RpuCommand::Cmd28, 'N', "Cmd28", 4, accepting({0, 0}, {100, 4000})),
    {RpuCommand::AddScanChannel,
     'Q',
     "AddScanChannel",
     CommandParam::Record,
     8,
     {{detail::digits("nIndex", 2, &TScanChannel::nIndex),
       detail::digits("Freq", 8, &TScanChannel::Freq),
       detail::digits("Band", 5, &TScanChannel::Band),
       detail::digits("AttHF", 2, &TScanChannel::AttHF),
       detail::digits("AmplIF", 3, &TScanChannel::AmplIF),
       detail::digits("AmplLF", 2, &TScanChannel::AmplLF),
       detail::digits("TimeStop", 4, &TScanChannel::TimeStop),
       detail::digits("ThrFind", 2, &TScanChannel::ThrFind)}}},
    {RpuCommand::AddScanRange,
     'V',
     "AddScanRange",
     CommandParam::Record,
     5,
     {{detail::digits("FreqB", 8, &TScan_Range::FreqB),
       detail::digits("FreqE", 8, &TScan_Range::FreqE),
       detail::digits("Step", 8, &TScan_Range::Step),
       detail::digits("TimeStop", 4, &TScan_Range::TimeStop),
       detail::digits("ThrFind", 2, &TScan_Range::ThrFind)}}},
    // The frame sends ChanB and ChanE before Down and Find, unlike the record.
    {RpuCommand::StartScanning,
     'W',
     "StartScanning",
     CommandParam::Record,
     5,
     {{detail::digits("By", 1, &TScanStartParam::By),
       detail::digits("ChanB", 2, &TScanStartParam::ChanB),
       detail::digits("ChanE", 2, &TScanStartParam::ChanE),
       detail::digits("Down", 1, &TScanStartParam::Down),
       detail::digits("Find", 1, &TScanStartParam::Find)}}},
    {RpuCommand::StopScanning, 'Z', "StopScanning", CommandParam::None, 0, {}, kUnchecked},
    detail::value(RpuCommand::ContinueScanning, 'f', "ContinueScanning", 1, accepting({0, 1})),
    {RpuCommand::DecodParams,
     'O',
     "DecodParams",
     CommandParam::Record,
     7,
     {{detail::digits("Regim", 1, &TDecodParams::Regim),
       detail::digits("SizeSign", 1, &TDecodParams::SizeSign),
       detail::digits("TypeWork", 1, &TDecodParams::TypeWork),
       detail::digits("Code", 1, &TDecodParams::Code),
       detail::digits("Control", 1, &TDecodParams::Control),
       detail::digits("InPC", 1, &TDecodParams::InPC),
       detail::digits("Alphabet", 1, &TDecodParams::Alphabet)}}},
    detail::value(RpuCommand::CWSignalConditioner, 'z', "CWSignalConditioner", 1,
                  accepting({0, 3})),
    detail::value(RpuCommand::Cmd37, '!', "Cmd37", 1, kUnchecked),
}};

// The layout of a command code; null for a code that writes no frame.
constexpr const CommandFrameLayout* findCommandFrame(int32_t code) {
    for (const CommandFrameLayout& layout : kCommandFrames) {
        if (layout.code == code) {
            return &layout;
        }
    }
    return nullptr;
}

// The layout of a command letter; null for a letter no command uses.
constexpr const CommandFrameLayout* findCommandFrameByLetter(char letter) {
    for (const CommandFrameLayout& layout : kCommandFrames) {
        if (layout.letter == letter) {
            return &layout;
        }
    }
    return nullptr;
}

namespace detail {

template <typename Record>
consteval bool sendsEveryValueOnce(const CommandFrameLayout& layout) {
    constexpr size_t kCount = sizeof(Record) / sizeof(int32_t);
    if (layout.param != CommandParam::Record || layout.fieldCount != kCount) {
        return false;
    }
    std::array<bool, kCount> seen{};
    for (const FrameField& field : layout.fieldList()) {
        if (field.valueIndex >= kCount || seen[field.valueIndex]) {
            return false;
        }
        seen[field.valueIndex] = true;
    }
    return true;
}

consteval bool tableIsWellFormed() {
    int32_t previous = 1;
    for (const CommandFrameLayout& layout : kCommandFrames) {
        if (layout.code <= previous || layout.code == RpuCommand::RpuOnOff) {
            return false;
        }
        previous = layout.code;
        if (findCommandFrameByLetter(layout.letter) != &layout) {
            return false; // letters are unique
        }
        if (layout.endMarkIndex() >= kFrameSize) {
            return false;
        }
        for (const FrameField& field : layout.fieldList()) {
            if (field.width < 1 || field.width > 8) {
                return false;
            }
        }
        if (layout.stateField >= 0 &&
            layout.stateField >= static_cast<int8_t>(kStateFields.size())) {
            return false;
        }
    }
    return true;
}

} // namespace detail

static_assert(detail::tableIsWellFormed());
static_assert(kCommandFrames.back().code == RpuCommand::Cmd37);
static_assert(
    detail::sendsEveryValueOnce<TScanChannel>(*findCommandFrame(RpuCommand::AddScanChannel)));
static_assert(
    detail::sendsEveryValueOnce<TScan_Range>(*findCommandFrame(RpuCommand::AddScanRange)));
static_assert(
    detail::sendsEveryValueOnce<TScanStartParam>(*findCommandFrame(RpuCommand::StartScanning)));
static_assert(
    detail::sendsEveryValueOnce<TDecodParams>(*findCommandFrame(RpuCommand::DecodParams)));

} // namespace plrm1
