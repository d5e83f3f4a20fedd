/*
 * Builds the fixed-size reply frames a receiver sends. ReplyWriter starts a zeroed frame with the
 * start mark and the letter, appends fields as digits, text and single bytes, and closes with the
 * end mark; unused bytes stay zero. recordReply writes a whole record by reading it as N int32
 * values and giving each one its field layout. The public functions pair each reply letter with
 * its layout.
 */
#include "driver/sim/reply_writer.h"

#include <algorithm>
#include <bit>

namespace plnsim {

namespace {

// Returns 10 to the given power, e.g. 3 gives 1000.
constexpr int64_t powerOfTen(uint8_t exponent) {
    int64_t value = 1;
    for (uint8_t i = 0; i < exponent; ++i) {
        value *= 10;
    }
    return value;
}

// Writes a reply from byte 1 onwards; byte 0 is the start mark.
class ReplyWriter {
public:
    explicit ReplyWriter(char letter) {
        frame_[0] = plrm1::kFrameStartMark;
        frame_[1] = static_cast<uint8_t>(letter);
    }

    // Writes the lowest width digits of the magnitude, most significant first. For a signed
    // width-3 field, -29 gives '-' then 029, and 5 gives '0' then 005; with width 3, the value
    // 1234 is written as 234.
    ReplyWriter& field(const ReplyField& field, int64_t value) {
        if (field.isSigned) {
            put(value > 0 ? '0' : '-');
        }
        const int64_t magnitude = value < 0 ? -value : value;
        int64_t divisor = powerOfTen(field.width);
        for (uint8_t d = 0; d < field.width; ++d) {
            divisor /= 10;
            put(static_cast<uint8_t>('0' + (magnitude / divisor) % 10));
        }
        if (field.unreadAfter) {
            put(kUnreadCharacter);
        }
        return *this;
    }

    // Copies the characters byte for byte, with no digit conversion.
    ReplyWriter& text(std::string_view chars) {
        for (char c : chars) {
            put(static_cast<uint8_t>(c));
        }
        return *this;
    }

    ReplyWriter& byte(uint8_t value) {
        put(value);
        return *this;
    }

    ReplyFrame end() {
        put(plrm1::kFrameEndMark);
        return frame_;
    }

private:
    // Writes one byte at next_ and advances it.
    void put(uint8_t value) { frame_[next_++] = value; }

    ReplyFrame frame_{};
    // Writing starts at index 2 because the constructor has already filled bytes 0 and 1.
    size_t next_ = 2;
};

template <typename Record, size_t N>
ReplyFrame recordReply(char letter, const Record& record, const std::array<ReplyField, N>& fields) {
    // std::bit_cast compiles only when the record is exactly the size of N int32 values, so field
    // i maps to the record's i-th int32.
    const auto values = std::bit_cast<std::array<int32_t, N>>(record);
    ReplyWriter writer(letter);
    for (size_t i = 0; i < N; ++i) {
        writer.field(fields[i], values[i]);
    }
    return writer.end();
}

} // namespace

ReplyFrame frequencyReply(int32_t hz) {
    return ReplyWriter(plrm1::kFrequencyReplyLetter).field(kFrequencyReplyField, hz).end();
}

ReplyFrame levelReply(int32_t db) {
    return ReplyWriter(plrm1::kLevelReplyLetter).field(kLevelReplyField, db).end();
}

ReplyFrame distortionReply(int32_t value) {
    return ReplyWriter(plrm1::kDistortionReplyLetter).field(kDistortionReplyField, value).end();
}

ReplyFrame announcementReply(int32_t attIfDb) {
    return ReplyWriter(plrm1::kAnnouncementReplyLetter)
        .field(kAnnouncementReplyField, attIfDb)
        .end();
}

// Only the first kDecodedCharsMax characters are sent; the rest are dropped.
ReplyFrame decodedTextReply(int32_t count, std::string_view chars) {
    return ReplyWriter(plrm1::kDecodReplyLetter)
        .field(kDecodCountField, count)
        .text(chars.substr(0, kDecodedCharsMax))
        .end();
}

// The text is cut to 60 characters and followed by a NUL byte before the end mark.
ReplyFrame selfTestReply(std::string_view text) {
    return ReplyWriter(plrm1::kSelfTestReplyLetter)
        .text(text.substr(0, kSelfTestTextMax))
        .byte(0)
        .end();
}

ReplyFrame stateReply(const TPlrM1State& state) {
    return recordReply(plrm1::kStateReplyLetter, state, kStateReplyFields);
}

ReplyFrame stopScanReply(const TPlrM1StopScan& stop) {
    return recordReply(plrm1::kStopScanReplyLetter, stop, kStopScanReplyFields);
}

} // namespace plnsim
