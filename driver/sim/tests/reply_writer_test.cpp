/*
 * Checks the reply writer frame by frame. Each reply is compared as printable text with a frame
 * written from its expected text. The state and stop scan replies are also read back with the test
 * parsers and compared field by field. The tests cover one-value replies with their trailing
 * unread character, decoded text and self-test replies without it, the ends of every state range,
 * and which values each reply field can hold.
 */
#include "driver/sim/reply_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <string>
#include <vector>

#include "common/receiver_ranges.h"
#include "driver/sim/tests/frames.h"

namespace plnsim {
namespace {

using test::printable;
using test::replyFrame;

template <typename Record>
auto valuesOf(const Record& record) {
    // Reinterprets the record as one int32_t per four bytes, so a whole record compares in one
    // EXPECT and a mismatch shows its position.
    return std::bit_cast<std::array<int32_t, sizeof(Record) / 4>>(record);
}

void expectFrame(const ReplyFrame& actual, std::string_view text) {
    EXPECT_EQ(printable(actual), printable(replyFrame(text)));
}

TEST(ReplyFrames, OneValueRepliesCarryTheUnreadCharacter) {
    // The last 0 of each expected text is the unread character: eight digits of 14250000, then it;
    // 1000000 is padded to 01000000.
    expectFrame(frequencyReply(14250000), "F142500000");
    expectFrame(frequencyReply(1000000), "F010000000");
    expectFrame(levelReply(-29), "L-0290");
    // Zero is written with a minus sign, as "-000".
    expectFrame(levelReply(0), "L-0000");
    expectFrame(levelReply(120), "L01200");
    expectFrame(distortionReply(999), "T9990");
    expectFrame(distortionReply(7), "T0070");
    expectFrame(announcementReply(120), "C1200");
    expectFrame(announcementReply(0), "C0000");
}

TEST(ReplyFrames, OneValueRepliesHaveTheLengthsTheWorkstationChecks) {
    // Lengths count the digits and the sign only: 8 for frequency, 4 for level and 3 for
    // distortion, because replyLength subtracts 3 from the end mark's index.
    EXPECT_EQ(test::replyLength(frequencyReply(14250000)), 8u);
    EXPECT_EQ(test::replyLength(levelReply(-5)), 4u);
    EXPECT_EQ(test::replyLength(distortionReply(5)), 3u);
    EXPECT_EQ(test::readNumber(frequencyReply(29999999), 2, 8), 29999999);
    EXPECT_EQ(test::readSigned(levelReply(-29), 2, 3), -29);
    EXPECT_EQ(test::readSigned(levelReply(57), 2, 3), 57);
    EXPECT_EQ(test::readNumber(announcementReply(87), 2, 3), 87);
}

TEST(ReplyFrames, DecodedTextAndSelfTestCarryNoUnreadCharacter) {
    expectFrame(decodedTextReply(3, "ABC"), "D3ABC");
    expectFrame(decodedTextReply(8, "CQ CQ DE"), "D8CQ CQ DE");
    // Text beyond the count is cut, so "CQ CQ DE R3XYZ" with count 8 yields only "CQ CQ DE".
    expectFrame(decodedTextReply(8, "CQ CQ DE R3XYZ"), "D8CQ CQ DE");
    // Code page 1251 bytes go out as they are.
    expectFrame(decodedTextReply(2, "\xC2\xCD"), "D2\xC2\xCD");
    // Self-test text ends with a NUL before the end mark.
    expectFrame(selfTestReply("OK"), std::string("OOK\0", 4));

    const std::string longest(kSelfTestTextMax, 'x');
    const ReplyFrame selfTest = selfTestReply(longest + "yz");
    // Two characters over the limit are cut, so the last kept 'x' is followed by the NUL and then
    // 0x03 in the frame's last byte.
    EXPECT_EQ(selfTest[1 + kSelfTestTextMax], 'x');
    EXPECT_EQ(selfTest[2 + kSelfTestTextMax], 0) << "NUL after at most 60 characters";
    EXPECT_EQ(selfTest[3 + kSelfTestTextMax], 0x03);
    EXPECT_EQ(3 + kSelfTestTextMax, plndev::kFrameSize - 1);
}

// Neighbouring fields differ, so a field written one byte off shows.
const TPlrM1State kState{14250000, 93,  -150, 1234, 5678, 3100, 2, 0,  -5, 4,
                         45,       120, 39,   3,    6,    2750, 1, -9, 50};

TEST(ReplyFrames, StateReplyLaysOutAllNineteenValues) {
    const ReplyFrame frame = stateReply(kState);
    // Bytes 45 and 56 hold the unread character and 57 holds the end mark, so replyLength gives
    // 54.
    expectFrame(frame, "S1425000093-0150123456780310020-054451203936027501-09500");
    EXPECT_EQ(frame[45], kUnreadCharacter);
    EXPECT_EQ(frame[56], kUnreadCharacter);
    EXPECT_EQ(frame[57], 0x03);

    const auto read = test::readState(frame);
    ASSERT_TRUE(read);
    EXPECT_EQ(valuesOf(*read), valuesOf(kState));
}

TEST(ReplyFrames, StateReplyWritesTheEndsOfEveryRange) {
    for (const bool low : {true, false}) {
        TPlrM1State state{};
        for (const auto& field : plrm1::kStateFields) {
            // Every field is set through its member pointer to its range minimum, then its
            // maximum; a field written too narrow for its range would fail to read back.
            state.*field.member = low ? field.range.min : field.range.max;
        }
        const auto read = test::readState(stateReply(state));
        ASSERT_TRUE(read);
        EXPECT_EQ(valuesOf(*read), valuesOf(state)) << (low ? "minima" : "maxima");
    }
}

TEST(ReplyFrames, StopScanReplyLaysOutItsNineFields) {
    const TPlrM1StopScan stop{1, 57, 3, 14250000, 3100, 12, 119, 20, 30};
    const ReplyFrame frame = stopScanReply(stop);
    // The nine values at widths 1, 2, 2, 8, 5, 2, 3, 2, 2, then the unread character at byte 29.
    expectFrame(frame, "A1570314250000031001211920300");
    EXPECT_EQ(frame[29], kUnreadCharacter);
    const auto read = test::readStopScan(frame);
    ASSERT_TRUE(read);
    EXPECT_EQ(valuesOf(*read), valuesOf(stop));
}

TEST(ReplyFrames, FieldsKnowWhatTheyCanHold) {
    EXPECT_TRUE(kFrequencyReplyField.holds(99999999));
    EXPECT_FALSE(kFrequencyReplyField.holds(100000000));
    EXPECT_FALSE(kFrequencyReplyField.holds(-1));
    EXPECT_TRUE(kLevelReplyField.holds(-999));
    // Level takes a sign and three digits, so -999 fits and 1000 does not.
    EXPECT_FALSE(kLevelReplyField.holds(1000));
    EXPECT_TRUE(kAnnouncementReplyField.holds(125));
    EXPECT_FALSE(kDecodCountField.holds(10));
    EXPECT_TRUE(kStateReplyFields[18].holds(0));
    // State field 5 is five digits wide, so 100000 does not fit.
    EXPECT_FALSE(kStateReplyFields[5].holds(100000));
}

} // namespace
} // namespace plnsim
