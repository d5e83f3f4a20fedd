#include "receiver_link/reply_parser.h"

#include <cstddef>
#include <optional>

#include "common/receiver_codes.h"
#include "common/receiver_ranges.h"
#include "common/reply_frames.h"

namespace usbpellor {

namespace {

using Kind = ParsedReply::Kind;
using plrm1::ReplyField;
using plrm1::ValueRange;

// The index of the first 0x03 at or after byte 1, within the 64 bytes.
std::optional<size_t> endMarkIndex(const Frame& frame) {
    for (size_t i = 1; i < frame.size(); ++i) {
        if (frame[i] == plrm1::kFrameEndMark) {
            return i;
        }
    }
    return std::nullopt;
}

// Each character counts c - '0' unvalidated, taken as an unsigned byte and summed
// in 64 bits: eight bytes of 0xFF give 207 * 11111111, which no longer fits 32
// bits but is still a value, deterministic and out of every range.
int64_t readDigits(const Frame& frame, size_t at, size_t width) {
    int64_t value = 0;
    for (size_t i = at; i < at + width; ++i) {
        value = value * 10 + (static_cast<int64_t>(frame[i]) - '0');
    }
    return value;
}

// A field at its offset: a sign character ('-' negative, anything else positive)
// before the digits of a signed field.
int64_t readField(const Frame& frame, size_t at, const ReplyField& field) {
    if (!field.isSigned) {
        return readDigits(frame, at, field.width);
    }
    const int64_t magnitude = readDigits(frame, at + 1, field.width);
    return frame[at] == '-' ? -magnitude : magnitude;
}

bool inRange(int64_t value, ValueRange range) {
    return range.min <= value && value <= range.max;
}

ParsedReply error(int32_t event, int32_t field = 0) {
    ParsedReply reply;
    reply.kind = Kind::Error;
    reply.errorEvent = event;
    reply.errorField = field;
    return reply;
}

ParsedReply oneValue(const Frame& frame, const ReplyField& field, ValueRange range, Kind kind,
                     int32_t event) {
    const int64_t value = readField(frame, plrm1::kOneValueReplyOffset, field);
    if (!inRange(value, range)) {
        return error(event);
    }
    ParsedReply reply;
    reply.kind = kind;
    reply.value = static_cast<int32_t>(value);
    return reply;
}

// The fields of a state or stop-scan reply, checked in field order; the first one
// out of range is reported. Every value is checked in 64 bits before it is stored.
template <typename Record, size_t N>
ParsedReply record(const Frame& frame, const std::array<ReplyField, N>& fields,
                   const std::array<size_t, N>& offsets,
                   const std::array<plrm1::FieldRange<Record>, N>& ranges, Record ParsedReply::*out,
                   Kind kind, int32_t event) {
    ParsedReply reply;
    for (size_t i = 0; i < N; ++i) {
        const int64_t value = readField(frame, offsets[i], fields[i]);
        if (!inRange(value, ranges[i].range)) {
            return error(event, static_cast<int32_t>(i));
        }
        reply.*out.*ranges[i].member = static_cast<int32_t>(value);
    }
    reply.kind = kind;
    return reply;
}

ParsedReply decodText(const Frame& frame) {
    const int64_t count = readField(frame, plrm1::kDecodCountOffset, plrm1::kDecodCountField);
    if (!inRange(count, plrm1::kDecodCountRange)) {
        return error(EV_DECOD);
    }
    ParsedReply reply;
    reply.kind = Kind::DecodText;
    // Count as sent, although a zero byte may end the copy earlier; the rest of
    // Data stays zero.
    reply.decod.Count = static_cast<int32_t>(count);
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        const uint8_t c = frame[plrm1::kDecodTextOffset + i];
        if (c == 0) {
            break;
        }
        reply.decod.Data[i] = static_cast<char>(c);
    }
    return reply;
}

ParsedReply selfTest(const Frame& frame) {
    ParsedReply reply;
    reply.kind = Kind::SelfTest;
    for (size_t i = 0; i < static_cast<size_t>(plrm1::kSelfTestTextMax); ++i) {
        reply.selfTest[i] = static_cast<char>(frame[plrm1::kSelfTestTextOffset + i]);
    }
    reply.selfTest[plrm1::kSelfTestTextMax] = '\0';
    return reply;
}

} // namespace

ParsedReply parseReply(const Frame& frame) {
    const std::optional<size_t> endMark = endMarkIndex(frame);
    // The reply length, defined only when there is a 0x03: a frame without one
    // matches no fixed-length reply.
    const auto hasLength = [&](size_t length) { return endMark && *endMark == length + 3; };

    switch (static_cast<char>(frame[1])) {
    case plrm1::kFrequencyReplyLetter:
        if (hasLength(plrm1::kFrequencyReplyLength)) {
            return oneValue(frame, plrm1::kFrequencyReplyField, plrm1::kFrequencyReplyRange,
                            Kind::Frequency, EV_FREQUENCY);
        }
        break;
    case plrm1::kLevelReplyLetter:
        if (hasLength(plrm1::kLevelReplyLength)) {
            return oneValue(frame, plrm1::kLevelReplyField, plrm1::kAgcLevelReplyRange, Kind::Level,
                            EV_AGC_LEVEL);
        }
        break;
    case plrm1::kDistortionReplyLetter:
        if (hasLength(plrm1::kDistortionReplyLength)) {
            return oneValue(frame, plrm1::kDistortionReplyField, plrm1::kDistortionReplyRange,
                            Kind::Distortion, EV_DISTORTION);
        }
        break;
    case plrm1::kStateReplyLetter:
        if (hasLength(plrm1::kStateReplyLength)) {
            return record(frame, plrm1::kStateReplyFields, plrm1::kStateReplyOffsets,
                          plrm1::kStateFields, &ParsedReply::state, Kind::State, EV_STATE);
        }
        break;
    case plrm1::kStopScanReplyLetter:
        if (hasLength(plrm1::kStopScanReplyLength)) {
            return record(frame, plrm1::kStopScanReplyFields, plrm1::kStopScanReplyOffsets,
                          plrm1::kStopScanFields, &ParsedReply::stopScan, Kind::StopScan,
                          EV_STOP_SCAN);
        }
        break;
    // The replies whose length is not checked are parsed with or without a 0x03:
    // all their fields lie inside the 64 bytes.
    case plrm1::kAnnouncementReplyLetter:
        // Reported with the event code 13 that EV_DATA carries.
        return oneValue(frame, plrm1::kAnnouncementReplyField, plrm1::kDataAttIFRange,
                        Kind::Announcement, EV_DATA);
    case plrm1::kDecodReplyLetter:
        return decodText(frame);
    case plrm1::kSelfTestReplyLetter:
        return selfTest(frame);
    default:
        break;
    }
    return {};
}

} // namespace usbpellor
