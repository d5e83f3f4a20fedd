#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/receiver_records.h"
#include "driver/wire.h"

// The reply frames a receiver sends: 0x02, the letter, the fields as ASCII digits,
// zeros after 0x03. The fixed-length replies and the data announcement carry one
// character the workstation does not read right before 0x03; the decoder text and
// the self-test text do not.
namespace plnsim {

using ReplyFrame = std::array<uint8_t, plndev::kFrameSize>;

inline constexpr uint8_t kUnreadCharacter = '0';
// The self-test text leaves room for its NUL and 0x03 inside the frame.
inline constexpr size_t kSelfTestTextMax = 60;
inline constexpr size_t kDecodedCharsMax = 8;

// How one field of a reply is written: `width` digits of the value's magnitude,
// after a sign character ('-' for a value of 0 or below, '0' above) when signed.
struct ReplyField {
    uint8_t width = 0;
    bool isSigned = false;
    bool unreadAfter = false; // an unread character follows the field

    // Whether the field can carry the value at all.
    bool holds(int64_t value) const;
};

// Field i of the state and stop-scan replies writes field i of their record.
extern const std::array<ReplyField, 19> kStateReplyFields;
extern const std::array<ReplyField, 9> kStopScanReplyFields;

// The one-value replies, for the faults that send an odd value.
inline constexpr ReplyField kFrequencyReplyField{8};
inline constexpr ReplyField kLevelReplyField{3, true};
inline constexpr ReplyField kDistortionReplyField{3};
inline constexpr ReplyField kAnnouncementReplyField{3};
inline constexpr ReplyField kDecodedCountField{1};

ReplyFrame frequencyReply(int32_t hz);
ReplyFrame levelReply(int32_t db);
ReplyFrame distortionReply(int32_t value);
// C: a data block follows with this IF attenuation in force.
ReplyFrame announcementReply(int32_t attIfDb);
// D: the count digit, then at most 8 characters (code page 1251 bytes).
ReplyFrame decodedTextReply(int32_t count, std::string_view chars);
// O: at most 60 characters, then NUL and 0x03.
ReplyFrame selfTestReply(std::string_view text);
ReplyFrame stateReply(const TPlrM1State& state);
ReplyFrame stopScanReply(const TPlrM1StopScan& stop);

} // namespace plnsim
