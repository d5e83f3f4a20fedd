#include "driver/tests/driver_fixture.h"

using namespace platform;

namespace plndev {

namespace {

constexpr int kAttenuation = 40;

Response announcement(uint32_t number) {
    return Response().announce(kAttenuation, numberedBlock(number));
}

} // namespace

TEST_F(DriverTest, ADataReadWithoutAnAnnouncedBlockIsRefused) {
    const Handle device = openAttached();
    Call& early = readData(device);
    EXPECT_FALSE(early.returned);
    EXPECT_EQ(early.error, kErrorInvalidParameter);

    ASSERT_TRUE(rx->send(announcement(1)));
    ASSERT_EQ(frameText(nextReply(device)), announcementText(kAttenuation));
    Call& taken = readData(device);
    EXPECT_TRUE(taken.isPending());
    // The announcement's block went to the first read; a second one finds none.
    Call& again = readData(device);
    EXPECT_EQ(again.error, kErrorInvalidParameter);
    ASSERT_TRUE(taken.waitDone());
    EXPECT_EQ(blockNumber(taken.block()), 1u);
}

// The link library's pattern: each announcement read starts a data read at once.
TEST_F(DriverTest, TwoAnnouncementsBeforeOneDataReadyGiveBothBlocksInOrder) {
    const Handle device = openAttached();
    ASSERT_TRUE(rx->send(announcement(1).announce(kAttenuation, numberedBlock(2))));
    nextReply(device);
    Call& first = readData(device);
    nextReply(device);
    Call& second = readData(device);
    EXPECT_TRUE(first.isPending());
    EXPECT_TRUE(second.isPending());
    ASSERT_TRUE(signalled(dataReady));
    ASSERT_TRUE(first.waitDone());
    ASSERT_TRUE(second.waitDone());
    EXPECT_EQ(blockNumber(first.block()), 1u);
    EXPECT_EQ(first.block(), numberedBlock(1));
    EXPECT_EQ(blockNumber(second.block()), 2u);
    EXPECT_EQ(first.overlapped.bytesTransferred, kBlockSize);
}

TEST_F(DriverTest, ADataReadBindsToTheLatestAnnouncementTheProgramHasRead) {
    const Handle device = openAttached();
    ASSERT_TRUE(rx->send(announcement(1).announce(kAttenuation, numberedBlock(2)).reply("T5x")));
    // Block 2 has arrived at the driver, but the program has read announcement 1 only.
    nextReply(device);
    Call& bound = readData(device);
    ASSERT_TRUE(bound.waitDone());
    EXPECT_EQ(blockNumber(bound.block()), 1u);

    // Two announcements read before a data read: it takes the later one's block.
    ASSERT_TRUE(rx->send(announcement(3).announce(kAttenuation, numberedBlock(4))));
    EXPECT_EQ(frameText(nextReply(device)), announcementText(kAttenuation)); // block 2
    EXPECT_EQ(frameText(nextReply(device)), "T5x");
    nextReply(device);
    nextReply(device);
    Call& latest = readData(device);
    ASSERT_TRUE(latest.waitDone());
    EXPECT_EQ(blockNumber(latest.block()), 4u);
}

TEST_F(DriverTest, ADataReadWaitsForItsBlockAndReportsItselfToTheReceiver) {
    const Handle device = openAttached();
    ASSERT_TRUE(rx->reply(announcementText(kAttenuation)));
    nextReply(device);
    Call& read = readData(device);
    EXPECT_TRUE(read.isPending());
    ASSERT_TRUE(rx->waitForDataReads(1));
    EXPECT_FALSE(signalled(dataReady, std::chrono::milliseconds(50)));
    EXPECT_TRUE(read.untouched());

    ASSERT_TRUE(rx->send(Response().block(numberedBlock(9))));
    ASSERT_TRUE(signalled(dataReady));
    ASSERT_TRUE(read.waitDone());
    EXPECT_EQ(blockNumber(read.block()), 9u);
    // A second block for the same announcement has no reader.
    ASSERT_TRUE(rx->send(Response().block(numberedBlock(10)).reply("T1x")));
    nextReply(device);
    EXPECT_EQ(readData(device).error, kErrorInvalidParameter);
}

// An announcement that no block follows: the read bound to it fails as soon as the
// next announcement shows that its block will never come, and the later blocks flow.
TEST_F(DriverTest, AReadWhoseAnnouncementHadNoBlockFailsAtTheNextAnnouncement) {
    const Handle device = openAttached();
    const Frame withEndMark = textFrame(announcementText(kAttenuation));
    const Frame withoutEndMark = rawFrame("\x02" + announcementText(kAttenuation));
    const struct {
        const char* what;
        Frame orphan;
        bool sentTogether; // the next announcements come in the same write as the orphan
    } cases[] = {
        {"with its end mark", withEndMark, false},
        {"without its end mark", withoutEndMark, false},
        {"the next ones right behind it", withEndMark, true},
    };
    uint32_t next = 1;
    for (const auto& c : cases) {
        const auto following = [&](Response response) {
            return response.announce(kAttenuation, numberedBlock(next))
                .announce(kAttenuation, numberedBlock(next + 1));
        };
        ASSERT_TRUE(rx->send(c.sentTogether ? following(Response().reply(c.orphan))
                                            : Response().reply(c.orphan)))
            << c.what;
        nextReply(device);
        Call& orphaned = readData(device);
        EXPECT_TRUE(orphaned.isPending()) << c.what;
        if (!c.sentTogether) {
            ASSERT_TRUE(rx->send(following(Response())));
        }
        ASSERT_TRUE(orphaned.waitDone()) << c.what;
        EXPECT_EQ(orphaned.failure(), kErrorInvalidParameter) << c.what;
        EXPECT_TRUE(orphaned.untouched()) << c.what;
        for (const uint32_t expected : {next, next + 1}) {
            nextReply(device);
            Call& read = readData(device);
            ASSERT_TRUE(read.waitDone()) << c.what;
            EXPECT_TRUE(read.succeeded()) << c.what;
            EXPECT_EQ(blockNumber(read.block()), expected) << c.what;
        }
        next += 2;
    }
}

TEST_F(DriverTest, AFloodingReceiverDeliversEveryBlockInOrder) {
    const Handle device = openAttached();
    rx->flood(3);
    constexpr uint32_t kBlocks = 200;
    for (uint32_t expected = 0; expected < kBlocks; ++expected) {
        ASSERT_EQ(frameText(nextReply(device)), announcementText(0));
        Call& read = readData(device);
        ASSERT_TRUE(read.waitDone());
        ASSERT_EQ(blockNumber(read.block()), expected);
    }
    EXPECT_TRUE(rx->waitForDataReads(kBlocks));
    // The receiver stays a window ahead of the reads, never further.
    EXPECT_LE(rx->floodBlocksSent(), kBlocks + 3);
}

} // namespace plndev
