/*
 * Parses reply frames by fixed positions so tests can check the simulator's replies field by
 * field. replyLength finds the end mark, and readNumber and readSigned turn fixed-width digit
 * fields into numbers. readState and readStopScan first check the letter and the length, then pick
 * each field out at its own offset.
 */
#include "driver/sim/tests/frames.h"

namespace plnsim::test {

Frame commandFrame(std::string_view text) {
    return plrm1::test::framedText(text);
}

std::optional<size_t> replyLength(std::span<const uint8_t> frame) {
    for (size_t i = 1; i < frame.size(); ++i) {
        if (frame[i] == 0x03) {
            // For "F142500000", 0x02 is at index 0, the text at 1 to 10 and 0x03 at 11, so the
            // length is 11 - 3 = 8.
            return i - 3;
        }
    }
    return std::nullopt;
}

int32_t readNumber(std::span<const uint8_t> frame, size_t at, size_t width) {
    int32_t value = 0;
    for (size_t i = at; i < at + width; ++i) {
        // Leading zeros fall away: '0','7','0','4' at width 4 gives 704.
        value = value * 10 + (frame[i] - '0');
    }
    return value;
}

int32_t readSigned(std::span<const uint8_t> frame, size_t signAt, size_t width) {
    const int32_t magnitude = readNumber(frame, signAt + 1, width);
    // The sign byte sits just before the digits: "-0150" at signAt 12 with width 4 reads 0150 as
    // 150, and the '-' makes it -150.
    return frame[signAt] == '-' ? -magnitude : magnitude;
}

std::optional<TPlrM1State> readState(std::span<const uint8_t> frame) {
    if (frame[1] != 'S' || replyLength(frame) != 54u) {
        return std::nullopt;
    }
    // Fields run back to back from byte 2, but bytes 45 and 56 are not read; the reply writer test
    // finds the unread character there. The 0x03 at 57 gives length 54.
    return TPlrM1State{
        readNumber(frame, 2, 8),  readNumber(frame, 10, 2), readSigned(frame, 12, 4),
        readNumber(frame, 17, 4), readNumber(frame, 21, 4), readNumber(frame, 25, 5),
        readNumber(frame, 30, 1), readNumber(frame, 31, 1), readSigned(frame, 32, 2),
        readNumber(frame, 35, 1), readNumber(frame, 36, 2), readNumber(frame, 38, 3),
        readNumber(frame, 41, 2), readNumber(frame, 43, 1), readNumber(frame, 44, 1),
        readNumber(frame, 46, 4), readNumber(frame, 50, 1), readSigned(frame, 51, 2),
        readNumber(frame, 54, 2),
    };
}

std::optional<TPlrM1StopScan> readStopScan(std::span<const uint8_t> frame) {
    if (frame[1] != 'A' || replyLength(frame) != 27u) {
        return std::nullopt;
    }
    // Widths 1, 2, 2, 8, 5, 2, 3, 2, 2 fill bytes 2 to 28; byte 29 is not read, and 0x03 at 30
    // gives length 27.
    return TPlrM1StopScan{
        readNumber(frame, 2, 1),  readNumber(frame, 3, 2),  readNumber(frame, 5, 2),
        readNumber(frame, 7, 8),  readNumber(frame, 15, 5), readNumber(frame, 20, 2),
        readNumber(frame, 22, 3), readNumber(frame, 25, 2), readNumber(frame, 27, 2),
    };
}

} // namespace plnsim::test
