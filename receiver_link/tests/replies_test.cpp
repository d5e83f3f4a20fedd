/*
 * Tests how reply frames from scripted receivers become notifications. The Replies fixture
 * connects receivers 0 and 1. notificationsFor sends a batch of reply texts in one response and
 * returns whatever notifications come before the marker reply. The tests check each reply kind's
 * event and value or record, the reuse of record slots, and the passing of level replies, where
 * one reply in seventeen gets through and the count is shared across receivers.
 */
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "driver/scripted/frames.h"
#include "receiver_link/tests/link_harness.h"

namespace usbpellor::testing {

namespace {

using plndev::Response;

// A state reply whose neighbouring fields all differ, so that a slip shows.
constexpr const char* kStateReply = "S1425000093-0150123456780310020-054451203936027501-09500";
// The fields of kStateReply as the record handed over for it. It is compared byte for byte.
constexpr TPlrM1State kState{14250000, 93,  -150, 1234, 5678, 3100, 2, 0,  -5, 4,
                             45,       120, 39,   3,    6,    2750, 1, -9, 50};
constexpr const char* kStopScanReply = "A1570314250000031001211920300";
constexpr TPlrM1StopScan kStopScan{1, 57, 3, 14250000, 3100, 12, 119, 20, 30};

// The same state reply tuned elsewhere: bytes 2 to 9 carry the frequency.
std::string stateReplyAt(int32_t frequency) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08d", frequency);
    std::string text = kStateReply;
    text.replace(1, 8, digits);
    return text;
}

// The format is a sign character ('-' or '0'), three digits, then a '0'. For example, 5 gives
// "L00050" and -30 gives "L-0300".
std::string levelReply(int level) {
    char text[16];
    std::snprintf(text, sizeof text, "L%c%03d0", level < 0 ? '-' : '0', level < 0 ? -level : level);
    return text;
}

// Compares exactly sizeof(Record) bytes at the address carried in lParam.
template <class Record>
bool sameBytes(intptr_t address, const Record& expected) {
    return std::memcmp(reinterpret_cast<const void*>(address), &expected, sizeof(Record)) == 0;
}

class Replies : public LinkHarness {
protected:
    void SetUp() override {
        LinkHarness::SetUp();
        addReceiver(0);
        addReceiver(1);
        load();
        // Stops the test if either receiver fails to connect, since every later test sends to
        // both.
        ASSERT_NO_FATAL_FAILURE(initAndConnect(0b11));
    }

    // Everything that the replies give before a marker reply.
    std::vector<Notification> notificationsFor(int receiver,
                                               const std::vector<std::string>& texts) {
        Response replies;
        for (const auto& text : texts) {
            replies.reply(text);
        }
        // All the texts go out in one send, so each batch ends in a single marker wait.
        EXPECT_TRUE(rx(receiver).send(replies));
        return untilMarker(receiver);
    }
};

struct ReplyCase {
    std::string text;
    // Only the first event is compared; the list's length is checked against the number of
    // notifications.
    std::vector<int32_t> events;          // empty: the reply is dropped
    intptr_t lParam;                      // for a value or EV_ERROR
    std::function<bool(intptr_t)> record; // for a record handed over by address
};

} // namespace

// Each case is sent alone to receiver 0. Error notifications carry the reply's event shifted into
// the upper 16 bits of lParam. A nine-digit frequency and an unknown leading letter give nothing.
TEST_F(Replies, EachReplyGivesItsNotification) {
    const std::vector<ReplyCase> cases{
        {"F142500000", {EV_FREQUENCY}, 14250000, {}},
        {"F1425000000", {}, 0, {}}, // nine digits: not a frequency reply
        {"F009999990", {EV_ERROR}, (EV_FREQUENCY << 16) | 20, {}},
        {"T9990", {EV_DISTORTION}, 999, {}},
        {kStateReply, {EV_STATE}, 0, [](intptr_t p) { return sameBytes(p, kState); }},
        {"S1425000093-0150123456780310020-054451203936027501-09000",
         {EV_ERROR},
         (EV_STATE << 16) | (18 << 8) | 20,
         {}},
        {kStopScanReply, {EV_STOP_SCAN}, 0, [](intptr_t p) { return sameBytes(p, kStopScan); }},
        {"A2570314250000031001211920300", {EV_ERROR}, (EV_STOP_SCAN << 16) | 20, {}},
        {"D3ABCDEF",
         {EV_DECOD},
         0,
         [](intptr_t p) {
             return sameBytes(p, TDecodData{3, {'A', 'B', 'C'}});
         }},
        {"D9ABCDEFGHI", {EV_ERROR}, (EV_DECOD << 16) | 20, {}},
        {"OSelf-test passed",
         {EV_SELF_TEST},
         0,
         [](intptr_t p) {
             // The text after the leading letter is read back as a C string, ending with a 0x03
             // byte.
             return std::string(reinterpret_cast<const char*>(p)) == "Self-test passed\x03";
         }},
        {"X12345", {}, 0, {}},
    };
    for (const auto& reply : cases) {
        SCOPED_TRACE(reply.text);
        const auto notifications = notificationsFor(0, {reply.text});
        // A wrong count stops the loop here, so reply.events[0] is only read when a notification
        // exists.
        ASSERT_EQ(notifications.size(), reply.events.size());
        if (notifications.empty()) {
            continue;
        }
        EXPECT_EQ(notifications[0].receiver, 0);
        EXPECT_EQ(notifications[0].event, reply.events[0]);
        if (reply.record) {
            EXPECT_TRUE(reply.record(notifications[0].lParam));
        } else {
            EXPECT_EQ(notifications[0].lParam, reply.lParam);
        }
    }
}

// Receiver 1's seven replies give six notifications, because its level reply is dropped while it
// is not running. burst[2] is the first of its two states. The first state of receiver 0 must keep
// its bytes throughout.
TEST_F(Replies, ARecordStaysIntactWhileOtherRepliesComeAndForSixteenOfItsKind) {
    const auto first = notificationsFor(0, {kStateReply});
    ASSERT_EQ(first.size(), 1u);
    const intptr_t firstState = first[0].lParam;

    // Receiver 1 talks a lot meanwhile, states included.
    const auto burst =
        notificationsFor(1, {"D3ABC", levelReply(5), "F070000000", stateReplyAt(7000000), "D2XY",
                             kStopScanReply, stateReplyAt(8000000)});
    ASSERT_EQ(burst.size(), 6u);
    EXPECT_TRUE(sameBytes(firstState, kState));
    EXPECT_TRUE(sameBytes(burst[0].lParam, TDecodData{3, {'A', 'B', 'C'}}));
    EXPECT_EQ(reinterpret_cast<const TPlrM1State*>(burst[2].lParam)->Frequency, 7000000);

    // Fifteen more states of receiver 0 take fifteen other slots; the sixteenth
    // takes the first one's again.
    std::vector<std::string> states;
    for (int i = 1; i <= 16; ++i) {
        states.push_back(stateReplyAt(10000000 + i));
    }
    const auto more = notificationsFor(0, states);
    ASSERT_EQ(more.size(), 16u);
    // Receiver 1's two states came in between, yet the sixteenth of receiver 0's states still
    // lands in the first one's slot. So these slots are counted for receiver 0 alone.
    std::set<intptr_t> slots{firstState};
    for (int i = 0; i < 15; ++i) {
        slots.insert(more[i].lParam);
    }
    EXPECT_EQ(slots.size(), 16u);
    EXPECT_EQ(more[15].lParam, firstState);
    // The reused slot now holds the sixteenth state, 10000000 + 16.
    EXPECT_EQ(reinterpret_cast<const TPlrM1State*>(firstState)->Frequency, 10000016);
}

// Each batch holds 17 consecutive levels, so at most its seventeenth passes: levels(1) gives 17
// and levels(21) gives 37. Before the receiver is started, even -30 is dropped without an error.
// Once started, -30 gives an error notification.
TEST_F(Replies, LevelsPassOneInSeventeenOnlyWhileAskedForAndRunning) {
    const auto levels = [](int first) {
        std::vector<std::string> texts;
        for (int level = first; level < first + 17; ++level) {
            texts.push_back(levelReply(level));
        }
        return texts;
    };
    // Not running and not asked for: dropped whole, out-of-range ones included.
    EXPECT_TRUE(notificationsFor(0, levels(0)).empty());
    EXPECT_TRUE(notificationsFor(0, {levelReply(-30)}).empty());

    ASSERT_EQ(command(0, RpuCommand::Start, 1), RpuResult::Done);
    ASSERT_EQ(command(0, RpuCommand::AGC, 0), RpuResult::Done);
    EXPECT_EQ(notificationsFor(0, levels(1)), (std::vector<Notification>{{0, EV_AGC_LEVEL, 17}}));
    EXPECT_EQ(notificationsFor(0, {levelReply(-30)}),
              (std::vector<Notification>{{0, EV_ERROR, (EV_AGC_LEVEL << 16) | 20}}));

    // A mode out of range changes nothing: the levels still pass.
    EXPECT_EQ(command(0, RpuCommand::AGC, 9), RpuResult::OutOfRange);
    EXPECT_EQ(notificationsFor(0, levels(21)), (std::vector<Notification>{{0, EV_AGC_LEVEL, 37}}));

    ASSERT_EQ(command(0, RpuCommand::AGC, 5), RpuResult::Done);
    // Mode 5 lets no level through. After mode 4, stopping the receiver with Start 0 does the
    // same.
    EXPECT_TRUE(notificationsFor(0, levels(41)).empty());

    ASSERT_EQ(command(0, RpuCommand::AGC, 4), RpuResult::Done);
    ASSERT_EQ(command(0, RpuCommand::Start, 0), RpuResult::Done);
    EXPECT_TRUE(notificationsFor(0, levels(61)).empty());
}

// Ten levels on receiver 0 and seven on receiver 1 add up to seventeen, so only the seventh on
// receiver 1, -7, passes.
TEST_F(Replies, TheLevelCountIsSharedByAllReceivers) {
    for (int receiver : {0, 1}) {
        ASSERT_EQ(command(receiver, RpuCommand::Start, 2), RpuResult::Done);
        ASSERT_EQ(command(receiver, RpuCommand::AGC, 1), RpuResult::Done);
    }
    std::vector<std::string> ten;
    for (int level = 0; level < 10; ++level) {
        ten.push_back(levelReply(level));
    }
    EXPECT_TRUE(notificationsFor(0, ten).empty());
    EXPECT_EQ(notificationsFor(1, {levelReply(-1), levelReply(-2), levelReply(-3), levelReply(-4),
                                   levelReply(-5), levelReply(-6), levelReply(-7)}),
              (std::vector<Notification>{{1, EV_AGC_LEVEL, -7}}));
}

} // namespace usbpellor::testing
