// libFuzzer target for the reply parser: any 64 bytes from a receiver
// must give one well-formed answer, the same every time, with no undefined
// behaviour (built with AddressSanitizer and UndefinedBehaviorSanitizer). Beyond
// "does not crash" it checks what the library relies on when it applies the answer:
// the kind matches the letter and the length rule, the EV_ERROR fields name a real
// reply and field, every value handed on lies in its range, the decoder text holds
// at most Count (at most 8) characters and zeros behind them, and the self-test text
// is bytes 2 to 63 of the frame with a NUL after them.
//
// Inputs shorter than 64 bytes are padded with zeros, longer ones are cut.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "common/receiver_codes.h"
#include "common/receiver_ranges.h"
#include "common/reply_frames.h"
#include "receiver_link/reply_parser.h"

namespace {

using usbpellor::Frame;
using usbpellor::ParsedReply;
using Kind = ParsedReply::Kind;

[[noreturn]] void fail(const char* what, const Frame& frame) {
    std::fprintf(stderr, "reply parser invariant broken: %s\nframe:", what);
    for (const uint8_t byte : frame) {
        std::fprintf(stderr, " %02X", byte);
    }
    std::fprintf(stderr, "\n");
    std::abort();
}

#define REQUIRE(condition)                                                                         \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fail(#condition, frame);                                                               \
        }                                                                                          \
    } while (false)

std::optional<size_t> endMark(const Frame& frame) {
    for (size_t i = 1; i < frame.size(); ++i) {
        if (frame[i] == plrm1::kFrameEndMark) {
            return i;
        }
    }
    return std::nullopt;
}

template <typename Record>
bool isZero(const Record& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (size_t i = 0; i < sizeof(Record); ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

template <typename Record, size_t N>
bool allInRange(const Record& record, const std::array<plrm1::FieldRange<Record>, N>& fields) {
    return !plrm1::firstFieldOutOfRange(record, fields).has_value();
}

bool sameAnswer(const ParsedReply& a, const ParsedReply& b) {
    return a.kind == b.kind && a.errorEvent == b.errorEvent && a.errorField == b.errorField &&
           a.value == b.value && std::memcmp(&a.state, &b.state, sizeof a.state) == 0 &&
           std::memcmp(&a.stopScan, &b.stopScan, sizeof a.stopScan) == 0 &&
           std::memcmp(&a.decod, &b.decod, sizeof a.decod) == 0 && a.selfTest == b.selfTest;
}

void checkInvariants(const Frame& frame) {
    const ParsedReply reply = usbpellor::parseReply(frame);
    REQUIRE(sameAnswer(reply, usbpellor::parseReply(frame))); // deterministic

    const char letter = static_cast<char>(frame[1]);
    const std::optional<size_t> end = endMark(frame);
    const auto lengthIs = [&](size_t length) { return end && *end == length + 3; };

    // Which answer the letter allows, and the length a fixed-length reply must have.
    struct Allowed {
        char letter;
        Kind good;
        int32_t errorEvent; // -1: never an error
        std::optional<size_t> length;
    };
    constexpr Allowed kAllowed[] = {
        {plrm1::kFrequencyReplyLetter, Kind::Frequency, EV_FREQUENCY, plrm1::kFrequencyReplyLength},
        {plrm1::kLevelReplyLetter, Kind::Level, EV_AGC_LEVEL, plrm1::kLevelReplyLength},
        {plrm1::kDistortionReplyLetter, Kind::Distortion, EV_DISTORTION,
         plrm1::kDistortionReplyLength},
        {plrm1::kStateReplyLetter, Kind::State, EV_STATE, plrm1::kStateReplyLength},
        {plrm1::kStopScanReplyLetter, Kind::StopScan, EV_STOP_SCAN, plrm1::kStopScanReplyLength},
        {plrm1::kAnnouncementReplyLetter, Kind::Announcement, EV_DATA, std::nullopt},
        {plrm1::kDecodReplyLetter, Kind::DecodText, EV_DECOD, std::nullopt},
        {plrm1::kSelfTestReplyLetter, Kind::SelfTest, -1, std::nullopt},
    };
    const Allowed* allowed = nullptr;
    for (const Allowed& a : kAllowed) {
        if (a.letter == letter) {
            allowed = &a;
        }
    }

    // Ignored exactly for an unknown letter or a fixed-length reply of another length
    // (a frame without 0x03 has none); C, D and O are parsed with or without 0x03.
    const bool parsed = allowed != nullptr && (!allowed->length || lengthIs(*allowed->length));
    if (!parsed) {
        REQUIRE(reply.kind == Kind::Ignored);
    } else {
        REQUIRE(reply.kind == allowed->good ||
                (reply.kind == Kind::Error && allowed->errorEvent >= 0));
    }

    // The parts an answer does not use stay zero.
    if (reply.kind != Kind::State) {
        REQUIRE(isZero(reply.state));
    }
    if (reply.kind != Kind::StopScan) {
        REQUIRE(isZero(reply.stopScan));
    }
    if (reply.kind != Kind::DecodText) {
        REQUIRE(isZero(reply.decod));
    }
    if (reply.kind != Kind::SelfTest) {
        REQUIRE(reply.selfTest[0] == '\0');
    }
    if (reply.kind == Kind::Error) {
        REQUIRE(allowed != nullptr && reply.errorEvent == allowed->errorEvent);
        REQUIRE(reply.value == 0);
        if (reply.errorEvent == EV_STATE) {
            REQUIRE(reply.errorField >= 0 &&
                    reply.errorField < static_cast<int32_t>(plrm1::kStateFields.size()));
        } else if (reply.errorEvent == EV_STOP_SCAN) {
            REQUIRE(reply.errorField >= 0 &&
                    reply.errorField < static_cast<int32_t>(plrm1::kStopScanFields.size()));
        } else {
            REQUIRE(reply.errorField == 0);
        }
    } else {
        REQUIRE(reply.errorEvent == 0 && reply.errorField == 0);
    }

    switch (reply.kind) {
    case Kind::Ignored:
    case Kind::Error:
        break;
    case Kind::Frequency:
        REQUIRE(plrm1::kFrequencyReplyRange.contains(reply.value));
        break;
    case Kind::Level:
        REQUIRE(plrm1::kAgcLevelReplyRange.contains(reply.value));
        break;
    case Kind::Distortion:
        REQUIRE(plrm1::kDistortionReplyRange.contains(reply.value));
        break;
    case Kind::Announcement:
        REQUIRE(plrm1::kDataAttIFRange.contains(reply.value));
        break;
    case Kind::State:
        REQUIRE(allInRange(reply.state, plrm1::kStateFields));
        REQUIRE(reply.value == 0);
        break;
    case Kind::StopScan:
        REQUIRE(allInRange(reply.stopScan, plrm1::kStopScanFields));
        REQUIRE(reply.value == 0);
        break;
    case Kind::DecodText: {
        const int32_t count = reply.decod.Count;
        REQUIRE(count >= 0 && count <= static_cast<int32_t>(plrm1::kDecodCharsMax));
        REQUIRE(count == frame[plrm1::kDecodCountOffset] - '0'); // Count as sent
        bool ended = false;
        for (int32_t i = 0; i < 16; ++i) {
            const auto c = static_cast<uint8_t>(reply.decod.Data[i]);
            if (i >= count) {
                REQUIRE(c == 0);
                continue;
            }
            const uint8_t sent = frame[plrm1::kDecodTextOffset + static_cast<size_t>(i)];
            ended = ended || sent == 0;
            REQUIRE(c == (ended ? 0 : sent));
        }
        break;
    }
    case Kind::SelfTest: {
        REQUIRE(reply.selfTest[plrm1::kSelfTestTextMax] == '\0');
        REQUIRE(std::strlen(reply.selfTest.data()) <= plrm1::kSelfTestTextMax);
        REQUIRE(std::memcmp(reply.selfTest.data(), frame.data() + plrm1::kSelfTestTextOffset,
                            plrm1::kSelfTestTextMax) == 0);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Frame frame{};
    if (size > 0) {
        std::memcpy(frame.data(), data, size < frame.size() ? size : frame.size());
    }
    checkInvariants(frame);
    return 0;
}
