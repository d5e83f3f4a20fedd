#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/receiver_records.h"
#include "common/reply_frames.h"
#include "driver/wire.h"

// Writes the reply frames a receiver sends: 0x02, the letter, the fields as ASCII digits,
// zeros after 0x03. The fixed-length replies and the data announcement carry one
// character the workstation does not read right before 0x03; the decoder text and
// the self-test text do not (common/reply_frames.h).
namespace plnsim {

using ReplyFrame = std::array<uint8_t, plndev::kFrameSize>;

// The reply layouts are the library's (common/reply_frames.h).
using plrm1::kAnnouncementReplyField;
using plrm1::kDecodCountField;
using plrm1::kDistortionReplyField;
using plrm1::kFrequencyReplyField;
using plrm1::kLevelReplyField;
using plrm1::kStateReplyFields;
using plrm1::kStopScanReplyFields;
using plrm1::ReplyField;

// What this receiver sends in place of the unread character.
inline constexpr uint8_t kUnreadCharacter = '0';
// The self-test text leaves room for its NUL and 0x03 inside the frame.
inline constexpr size_t kSelfTestTextMax = 60;
// The workstation keeps at most this many characters of one decoder text reply.
inline constexpr size_t kDecodedCharsMax = plrm1::kDecodCharsMax;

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
