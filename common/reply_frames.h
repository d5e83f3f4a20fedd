#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/command_frames.h"
#include "common/receiver_records.h"

// The reply frames a receiver sends and the receiver link library reads, one
// table for both sides. Byte 0 is not read (a receiver sends 0x02);
// byte 1 is the letter; the fields follow from byte 2 as ASCII digits, a signed
// field behind its sign character ('-' negative, anything else positive); 0x03
// ends the frame and zeros follow.
//
// The replies of fixed length (F, L, T, S, A) carry one character that is not read
// right before 0x03, and so does the data announcement C; the decoder text D and
// the self-test text O do not. The reply length is (index of the first 0x03 at or
// after byte 1) - 3: the number of field characters of a fixed-length reply.
namespace plrm1 {

struct ReplyField {
    uint8_t width = 0;
    bool isSigned = false;
    bool unreadAfter = false; // one character that is not read follows the field

    constexpr size_t size() const { return (isSigned ? 1u : 0u) + width + (unreadAfter ? 1u : 0u); }
    // Whether the field can carry the value at all.
    constexpr bool holds(int64_t value) const {
        int64_t limit = 1;
        for (uint8_t i = 0; i < width; ++i) {
            limit *= 10;
        }
        return isSigned ? (value > -limit && value < limit) : (value >= 0 && value < limit);
    }
};

// Where each field of a reply starts (its sign, else its first digit) when the
// fields follow each other from byte 2.
template <size_t N>
constexpr std::array<size_t, N> replyFieldOffsets(const std::array<ReplyField, N>& fields) {
    std::array<size_t, N> offsets{};
    size_t at = 2;
    for (size_t i = 0; i < N; ++i) {
        offsets[i] = at;
        at += fields[i].size();
    }
    return offsets;
}

// Where 0x03 stands behind the fields.
template <size_t N>
constexpr size_t replyEndMarkIndex(const std::array<ReplyField, N>& fields) {
    size_t at = 2;
    for (const ReplyField& field : fields) {
        at += field.size();
    }
    return at;
}

// The reply length that a fixed-length reply must have.
template <size_t N>
constexpr size_t replyLength(const std::array<ReplyField, N>& fields) {
    return replyEndMarkIndex(fields) - 3;
}

// F: the tuned frequency, 8 digits at 2-9; 10 not read; 0x03 at 11.
inline constexpr char kFrequencyReplyLetter = 'F';
inline constexpr ReplyField kFrequencyReplyField{8, false, true};
// L: the signal level, sign at 2, 3 digits at 3-5; 6 not read; 0x03 at 7.
inline constexpr char kLevelReplyLetter = 'L';
inline constexpr ReplyField kLevelReplyField{3, true, true};
// T: the distortion, 3 digits at 2-4; 5 not read; 0x03 at 6.
inline constexpr char kDistortionReplyLetter = 'T';
inline constexpr ReplyField kDistortionReplyField{3, false, true};
// C: a data block follows with this IF attenuation in force, 3 digits at 2-4; the
// length is not checked.
inline constexpr char kAnnouncementReplyLetter = 'C';
inline constexpr ReplyField kAnnouncementReplyField{3, false, true};

inline constexpr size_t kOneValueReplyOffset = 2;
inline constexpr size_t kFrequencyReplyLength = replyLength(std::array{kFrequencyReplyField});
inline constexpr size_t kLevelReplyLength = replyLength(std::array{kLevelReplyField});
inline constexpr size_t kDistortionReplyLength = replyLength(std::array{kDistortionReplyField});

// D: the character count, 1 digit at 2, then the characters (code page 1251) from
// byte 3; the length is not checked.
inline constexpr char kDecodReplyLetter = 'D';
inline constexpr ReplyField kDecodCountField{1};
inline constexpr size_t kDecodCountOffset = 2;
inline constexpr size_t kDecodTextOffset = 3;
// The library copies at most 8 characters into TDecodData.
inline constexpr size_t kDecodCharsMax = 8;

// O: the self-test text from byte 2 to the frame's end; the length is not checked.
inline constexpr char kSelfTestReplyLetter = 'O';
inline constexpr size_t kSelfTestTextOffset = 2;
static_assert(kSelfTestTextOffset + kSelfTestTextMax == kFrameSize);

// S: the 19 values of TPlrM1State in field order. Bytes 45 (after Input) and 56
// (after SquelchTime) are not read; 0x03 at 57.
inline constexpr char kStateReplyLetter = 'S';
inline constexpr std::array<ReplyField, 19> kStateReplyFields{{
    {8},              // Frequency 2-9
    {2},              // RegimDemod 10-11
    {4, true},        // BeatTone: sign 12, 13-16
    {4},              // Stlg 17-20
    {4},              // Vtlg 21-24
    {5},              // BandIF 25-29
    {1},              // BandLF 30
    {1},              // Cmd9 31
    {2, true},        // ThrAGC: sign 32, 33-34
    {1},              // AGC 35
    {2},              // AttHF 36-37
    {3},              // AttIF 38-40
    {2},              // AmplLF 41-42
    {1},              // RefGen 43
    {1, false, true}, // Input 44, 45 not read
    {4},              // ShiftSB 46-49
    {1},              // Squelch 50
    {2, true},        // SquelchThr: sign 51, 52-53
    {2, false, true}, // SquelchTime 54-55, 56 not read
}};
inline constexpr auto kStateReplyOffsets = replyFieldOffsets(kStateReplyFields);
inline constexpr size_t kStateReplyLength = replyLength(kStateReplyFields);

// A: the 9 values of TPlrM1StopScan in field order; 29 not read; 0x03 at 30.
inline constexpr char kStopScanReplyLetter = 'A';
inline constexpr std::array<ReplyField, 9> kStopScanReplyFields{{
    {1},              // Reason 2
    {2},              // Level 3-4
    {2},              // nNum 5-6
    {8},              // Freq 7-14
    {5},              // Band 15-19
    {2},              // AttHF 20-21
    {3},              // AttIF 22-24
    {2},              // AttLF 25-26
    {2, false, true}, // Thr 27-28, 29 not read
}};
inline constexpr auto kStopScanReplyOffsets = replyFieldOffsets(kStopScanReplyFields);
inline constexpr size_t kStopScanReplyLength = replyLength(kStopScanReplyFields);

// The positions both sides were built to.
static_assert(kFrequencyReplyLength == 8);
static_assert(kLevelReplyLength == 4);
static_assert(kDistortionReplyLength == 3);
static_assert(kStateReplyLength == 54 && replyEndMarkIndex(kStateReplyFields) == 57);
static_assert(kStateReplyOffsets[2] == 12 && kStateReplyOffsets[8] == 32 &&
              kStateReplyOffsets[15] == 46 && kStateReplyOffsets[17] == 51 &&
              kStateReplyOffsets[18] == 54);
static_assert(kStopScanReplyLength == 27 && replyEndMarkIndex(kStopScanReplyFields) == 30);
static_assert(kStopScanReplyOffsets[3] == 7 && kStopScanReplyOffsets[8] == 27);
static_assert(kStateReplyFields.size() == kStateFields.size());
static_assert(kStopScanReplyFields.size() == kStopScanFields.size());

} // namespace plrm1
