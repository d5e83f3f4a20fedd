/*
 * Checks a command frame byte by byte against the layout its letter names, and parses each field's
 * decimal digits into a value. It stops at the first byte that breaks the layout and returns a
 * verdict with that byte's index. receiverAccepts widens the layout's accepted range so that it
 * also covers the range of the state field the layout names, and the last check uses that widened
 * range.
 */
#include "driver/sim/command_checker.h"

#include <algorithm>

namespace plnsim {

namespace {

bool isDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}

FrameCheck verdict(FrameVerdict v, size_t index) {
    return {v, index, {}};
}

} // namespace

std::optional<plrm1::ValueRange> receiverAccepts(const CommandFrameLayout& layout) {
    std::optional<plrm1::ValueRange> range = layout.accepted.hull();
    // A negative stateField means the layout has no state field. Otherwise the range grows to
    // cover both: an accepted 1 to 50 with a reported 0 to 50 becomes 0 to 50.
    if (range && layout.stateField >= 0) {
        const plrm1::ValueRange reported =
            plrm1::kStateFields[static_cast<size_t>(layout.stateField)].range;
        range->min = std::min(range->min, reported.min);
        range->max = std::max(range->max, reported.max);
    }
    return range;
}

std::string_view verdictName(FrameVerdict verdict) {
    switch (verdict) {
    case FrameVerdict::Accepted:
        return "accepted";
    case FrameVerdict::NoStartMark:
        return "no start mark";
    case FrameVerdict::UnknownLetter:
        return "unknown letter";
    case FrameVerdict::BadCharacter:
        return "bad character";
    case FrameVerdict::NoEndMark:
        return "no end mark";
    case FrameVerdict::DirtyTail:
        return "dirty tail";
    case FrameVerdict::OutOfRange:
        return "out of range";
    }
    return "?";
}

FrameCheck checkCommandFrame(CommandBytes frame) {
    if (frame[0] != plrm1::kFrameStartMark) {
        return verdict(FrameVerdict::NoStartMark, 0);
    }
    const CommandFrameLayout* layout = plrm1::findCommandFrameByLetter(static_cast<char>(frame[1]));
    if (layout == nullptr) {
        return verdict(FrameVerdict::UnknownLetter, 1);
    }
    FrameCheck check;
    check.command.letter = layout->letter;
    check.command.valueCount = layout->fieldCount;
    size_t index = 2;
    for (size_t f = 0; f < layout->fieldCount; ++f) {
        const FrameField& field = layout->fields[f];
        bool negative = false;
        if (field.isSigned) {
            // A signed field spends one extra byte on its sign, '0' for positive or '-', before
            // its digits.
            if (frame[index] != '0' && frame[index] != '-') {
                return verdict(FrameVerdict::BadCharacter, index);
            }
            negative = frame[index] == '-';
            ++index;
        }
        int32_t value = 0;
        for (size_t d = 0; d < field.width; ++d, ++index) {
            if (!isDigit(frame[index])) {
                return verdict(FrameVerdict::BadCharacter, index);
            }
            // Digits accumulate in decimal, so "0042" gives 42.
            value = value * 10 + (frame[index] - '0');
        }
        check.command.values[f] = negative ? -value : value;
    }
    // index now stands where the end mark belongs: 2, plus each field's width, plus one for each
    // signed field.
    if (frame[index] != plrm1::kFrameEndMark) {
        return verdict(FrameVerdict::NoEndMark, index);
    }
    for (size_t i = index + 1; i < frame.size(); ++i) {
        if (frame[i] != 0) {
            return verdict(FrameVerdict::DirtyTail, i);
        }
    }
    const auto accepted = receiverAccepts(*layout);
    // Only the first value is checked against the range, and the verdict points at byte 2, where
    // the first field begins.
    if (accepted && !accepted->contains(check.command.value())) {
        return verdict(FrameVerdict::OutOfRange, 2);
    }
    return check;
}

} // namespace plnsim
