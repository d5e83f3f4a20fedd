/*
 * Tests reply reads. Only one may be pending per device, and each completed read is followed by
 * reply ready. Replies that arrive early wait in a queue in arrival order, and a full queue drops
 * its oldest frames and counts the drops. A reply sent one byte at a time still arrives as one
 * frame. The peek control reports a frame that waits either unread on the socket or in the queue,
 * using the test controls to read the drop counter and to hold the driver's receiving.
 */
#include "driver/provider/test_control.h"
#include "driver/tests/driver_fixture.h"

using namespace platform;

namespace plndev {

namespace {

// What the driver answers when asked whether anything from the receiver waits in it.
uint32_t peekReceived(Handle device) {
    // The 0xEE fill shows whether the driver wrote an answer at all.
    uint32_t waits = 0xEEEEEEEE;
    uint32_t bytes = 0;
    EXPECT_TRUE(
        deviceIoControl(device, kPeekReceived, nullptr, 0, &waits, sizeof(waits), &bytes, nullptr));
    EXPECT_EQ(bytes, sizeof(waits));
    return waits;
}

} // namespace

TEST_F(DriverTest, OneReplyReadAtATimeCompletesThenSignalsReplyReady) {
    const Handle device = openAttached();
    Call& first = readReply(device);
    EXPECT_TRUE(first.isPending());
    // A second read while one is pending is refused at issue with busy, not queued behind the
    // first.
    Call& second = readReply(device);
    EXPECT_FALSE(second.returned);
    EXPECT_EQ(second.error, kErrorBusy);

    ASSERT_TRUE(rx->reply("F14250000x"));
    ASSERT_TRUE(signalled(replyReady));
    // Reply ready comes after the completion: the frame is in the buffer by then.
    EXPECT_TRUE(hasOverlappedIoCompleted(first.overlapped));
    EXPECT_TRUE(first.succeeded());
    // A reply read always transfers a whole frame, kFrameSize bytes, even for a short text.
    EXPECT_EQ(first.overlapped.bytesTransferred, kFrameSize);
    EXPECT_EQ(first.frame(), textFrame("F14250000x"));
    EXPECT_TRUE(second.untouched());

    resetEvent(replyReady);
    // With the first read done, a new read is allowed and pends again.
    Call& third = readReply(device);
    EXPECT_TRUE(third.isPending());
}

TEST_F(DriverTest, RepliesThatArriveBeforeTheReadsWaitInOrder) {
    const Handle device = openAttached();
    for (const char* text : {"F01000000x", "L-029x", "T999x"}) {
        ASSERT_TRUE(rx->reply(text));
    }
    for (const char* text : {"F01000000x", "L-029x", "T999x"}) {
        EXPECT_EQ(frameText(nextReply(device)), text);
    }
}

TEST_F(DriverTest, AFullReplyQueueDropsItsOldestFramesAndCountsThem) {
    const Handle device = openAttached();
    const uint64_t droppedBefore = testing::droppedReplies(0);
    constexpr int kSent = 300;
    for (int i = 0; i < kSent; ++i) {
        ASSERT_TRUE(rx->reply("T" + std::to_string(i)));
    }
    // The queue holds 256 frames: of 300 sent, the oldest 44 are dropped, leaving T44 to T299.
    const uint64_t expectedDrops = kSent - 256;
    // The driver takes frames off the socket at its own pace, so the counter is polled until all
    // 44 drops show or the wait runs out.
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (testing::droppedReplies(0) - droppedBefore < expectedDrops &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(testing::droppedReplies(0) - droppedBefore, expectedDrops);
    // The frames that remain come out in send order, from T44 on.
    for (int i = static_cast<int>(expectedDrops); i < kSent; ++i) {
        ASSERT_EQ(frameText(nextReply(device)), "T" + std::to_string(i));
    }
    Call& none = readReply(device);
    EXPECT_TRUE(none.isPending());
    // Staying quiet for 50 ms shows the queue is really empty, not just slow.
    EXPECT_FALSE(signalled(none.overlapped.event, std::chrono::milliseconds(50)));
}

TEST_F(DriverTest, AReplyThatTricklesInByteByByteArrivesWhole) {
    const Handle device = openAttached();
    Call& read = readReply(device);
    const auto bytes = encode(frameMessage(Kind::Reply, textFrame("S-short-reads")));
    for (uint8_t byte : bytes) {
        // One byte per send, with pauses, makes the driver see many short reads that it must join
        // into one message.
        ASSERT_TRUE(rx->sendRaw(std::span(&byte, 1)));
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(read.waitDone());
    EXPECT_EQ(frameText(read.frame()), "S-short-reads");
    // A message split across reads is not a broken stream, so lost stays clear.
    EXPECT_FALSE(isSet(lost));
}

// A program that stood still asks before it takes a receiver for silent: what lies unread
// on the socket counts, and so does a frame that no reply read has taken yet.
TEST_F(DriverTest, SaysWhetherAnythingTheReceiverSentWaitsInTheDriver) {
    const Handle device = openAttached();
    EXPECT_EQ(peekReceived(device), 0u);

    // While receiving is held the frame stays on the socket, so the first peek must see it there.
    testing::holdReceiving(0, true);
    ASSERT_TRUE(rx->reply("F14250000x"));
    ASSERT_TRUE(rx->waitUntilSent());
    EXPECT_EQ(peekReceived(device), 1u) << "a frame unread on the socket";
    testing::holdReceiving(0, false);
    // From the socket into the queue, it waits all the way.
    EXPECT_EQ(peekReceived(device), 1u) << "a frame on its way to the queue";
    EXPECT_EQ(frameText(nextReply(device)), "F14250000x");
    EXPECT_EQ(peekReceived(device), 0u) << "the frame was taken";

    uint32_t tooSmall = 0;
    // An output smaller than four bytes is refused with invalid parameter.
    EXPECT_FALSE(
        deviceIoControl(device, kPeekReceived, nullptr, 0, &tooSmall, 2, nullptr, nullptr));
    EXPECT_EQ(lastError(), kErrorInvalidParameter);
}

} // namespace plndev
