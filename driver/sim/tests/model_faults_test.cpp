/*
 * Tests the receiver model under the faults a test can switch on: data flooded ahead of data
 * reads, a hung receiver, a stalled one, a lost link, an overridden announcement and an injected
 * raw reply. The file ends with a round trip of the block stamp. Each test drives the model
 * through the ModelTest fixture's send and runFor, so time moves only in the steps the test gives.
 */
#include <gtest/gtest.h>

#include "driver/sim/block_stamp.h"
#include "driver/sim/tests/model_fixture.h"

namespace plnsim {
namespace {

using namespace std::chrono_literals;

class ModelFaultsTest : public test::ModelTest {
protected:
    // Counts Data messages only; replies are picked out per letter with repliesOf.
    static size_t blocksIn(const std::vector<Output>& outputs) {
        return static_cast<size_t>(
            std::count_if(outputs.begin(), outputs.end(),
                          [](const Output& o) { return o.message.kind == plndev::Kind::Data; }));
    }
};

TEST_F(ModelFaultsTest, FloodSendsAFewBlocksAheadOfTheDataReads) {
    // With flood on, s1 sends floodLead blocks at once instead of waiting for the sample clock.
    model->setFlood(true, now);
    send("s1");
    auto outputs = model->takeOutput();
    EXPECT_EQ(blocksIn(outputs), ModelOptions{}.floodLead);
    EXPECT_EQ(blocksIn(runFor(10s)), 0u) << "no reads, no blocks";
    // Each of the three data reads releases one block together with its C announcement.
    model->dataReadsIssued(3, now);
    outputs = model->takeOutput();
    EXPECT_EQ(blocksIn(outputs), 3u);
    EXPECT_EQ(repliesOf(outputs, 'C').size(), 3u);
    // Back on the sample clock the run goes on from now.
    model->setFlood(false, now);
    // Ten blocks in a second match a block of 1024 samples at 11031 per second, about 92.8 ms.
    EXPECT_EQ(blocksIn(runFor(1s)), 10u);
}

TEST_F(ModelFaultsTest, DataReadsDoNothingOnTheSampleClock) {
    send("s1");
    model->dataReadsIssued(100, now);
    // On the sample clock, data reads produce no output at all.
    EXPECT_TRUE(model->takeOutput().empty());
}

TEST_F(ModelFaultsTest, AHungReceiverDropsCommandsAndSendsNothing) {
    send("s1");
    model->setHung(true);
    send("F14250000");
    send("Y0");
    EXPECT_TRUE(runFor(5s).empty());
    // Both commands sent while hung are counted as ignored, and the frequency was never applied.
    EXPECT_EQ(model->counters().ignoredWhileHung, 2u);
    EXPECT_NE(model->settings().state.Frequency, 14250000);
    model->setHung(false);
    send("Y0");
    const auto outputs = runFor(200ms);
    EXPECT_EQ(repliesOf(outputs, 'S').size(), 1u);
    EXPECT_GT(blocksIn(outputs), 0u) << "the run went on through the hang";
}

TEST_F(ModelFaultsTest, AStallHoldsBackDataButNotTheReplies) {
    send("s1");
    model->setStalled(true);
    send("F14250000");
    auto outputs = runFor(1s);
    EXPECT_EQ(blocksIn(outputs), 0u);
    EXPECT_TRUE(repliesOf(outputs, 'C').empty());
    EXPECT_EQ(repliesOf(outputs, 'F').size(), 1u);
    // Level replies keep coming, one per block time, while the block data and its announcements
    // are held back.
    EXPECT_EQ(repliesOf(outputs, 'L').size(), 10u);
    model->setStalled(false);
    EXPECT_EQ(blocksIn(runFor(1s)), 11u);
}

TEST_F(ModelFaultsTest, WithoutAConnectionNothingIsSentOrSampledButTheRunGoesOn) {
    send("C045");
    send("s1");
    runFor(1s);
    // The band's block count before the link drops; it must not grow while unlinked.
    const int sampled = band->blocks;
    model->setLinked(false, now);
    send("r0");
    EXPECT_TRUE(runFor(10s).empty());
    EXPECT_EQ(band->blocks, sampled);
    model->setLinked(true, now);
    const auto outputs = runFor(1s);
    EXPECT_EQ(blocksIn(outputs), 11u) << "no Start needed after a reconnect";
    EXPECT_TRUE(repliesOf(outputs, 'O').empty()) << "the self-test answered into the void";
    // The C045 sent before the disconnect is still in force after it.
    EXPECT_EQ(model->settings().state.AttIF, 45);
}

TEST_F(ModelFaultsTest, AnOverriddenAnnouncementIsSentOnce) {
    send("J0");
    send("C010");
    send("s1");
    // The override changes only the next announcement: 125 once, then the manual 10 dB again as
    // C0100.
    model->overrideNextAnnouncement(125);
    const auto announcements = repliesOf(runFor(200ms), 'C');
    ASSERT_EQ(announcements.size(), 2u);
    EXPECT_EQ(text(announcements[0]), expected("C1250"));
    EXPECT_EQ(text(announcements[1]), expected("C0100"));
}

TEST_F(ModelFaultsTest, AnInjectedReplyGoesOutAtOnceAheadOfLaterOnes) {
    send("Y0");
    test::Frame raw{};
    raw.fill('A');
    // The injected frame goes out at the current time without the reply delay, and Y0's state
    // reply still follows later.
    model->injectReply(raw, now);
    auto outputs = model->takeOutput();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].message.payload, std::vector<uint8_t>(raw.begin(), raw.end()));
    EXPECT_EQ(repliesOf(runFor(1s), 'S').size(), 1u);
}

TEST(BlockStamp, ReadsBackTheSequenceAndRejectsASampledBlock) {
    std::array<TIQ, 1024> block{};
    // Zero, one, a mixed pattern and the largest 32-bit value together cover every byte of the
    // sequence.
    for (const uint32_t sequence : {0u, 1u, 0x12345678u, 0xFFFFFFFFu}) {
        stampBlock(block, sequence);
        const std::span bytes(reinterpret_cast<const uint8_t*>(block.data()), sizeof block);
        EXPECT_EQ(readBlockStamp(bytes), sequence);
    }
    // Once sample 0 is copied over sample 1, the stamp no longer reads back.
    block[1] = block[0];
    EXPECT_EQ(
        readBlockStamp(std::span(reinterpret_cast<const uint8_t*>(block.data()), sizeof block)),
        std::nullopt);
}

} // namespace
} // namespace plnsim
