/*
 * Checks how the driver answers writes of command frames. Each test opens an attached device
 * through the DriverTest fixture, writes frame text with write(), and watches both the returned
 * Call and the scripted receiver rx, which records what arrived in order. A write policy set
 * through testing::setWritePolicy decides whether a call pends, completes at once, fails or never
 * finishes. The receiver's rules decide which reply frames come back to nextReply and readData.
 */
#include "driver/provider/test_control.h"
#include "driver/tests/driver_fixture.h"

using namespace platform;

namespace plndev {

TEST_F(DriverTest, AWriteIsPendingAndCompletesOnceTheFrameWentToTheReceiver) {
    const Handle device = openAttached();
    Call& call = write(device, "F14250000");
    // The call is still pending when write() returns; it is only waited for on the next line.
    EXPECT_TRUE(call.isPending());
    ASSERT_TRUE(call.waitDone());
    EXPECT_TRUE(call.succeeded());
    ASSERT_TRUE(rx->waitForCommands(1));
    // The receiver gets the text wrapped as a whole frame, so it is compared with textFrame and
    // not with the bare text.
    EXPECT_EQ(rx->commands()[0], textFrame("F14250000"));
    EXPECT_TRUE(quiet());
}

TEST_F(DriverTest, AWriteOfAnotherSizeThanAFrameIsRefused) {
    const Handle device = openAttached();
    // Ten bytes, four of them set: any length other than a frame's makes the call fail at once
    // instead of pending.
    const std::array<uint8_t, 10> shortFrame{0x02, 'Y', '0', 0x03};
    Overlapped overlapped;
    EXPECT_FALSE(deviceIoControl(device, kWriteCommand, shortFrame.data(), shortFrame.size(),
                                 nullptr, 0, nullptr, &overlapped));
    EXPECT_EQ(lastError(), kErrorInvalidParameter);
}

struct PolicyCase {
    const char* name;
    testing::WritePolicy policy;
    bool returnsTrue;
    uint32_t error;       // lastError when it does not
    bool reachesReceiver; // the frame goes to the receiver
    bool completes;       // the call finishes without a cancel
};

class WritePolicies : public DriverTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(WritePolicies, DecideHowAWriteIsAnswered) {
    const auto& c = GetParam();
    const Handle device = openAttached();
    testing::setWritePolicy(0, c.policy);
    Call& call = write(device, "E02");
    EXPECT_EQ(call.returned, c.returnsTrue);
    if (!c.returnsTrue) {
        EXPECT_EQ(call.error, c.error);
    }

    // A marker written under the default policy shows what reached the receiver before it.
    testing::setWritePolicy(0, testing::WritePolicy::Pending);
    Call& marker = write(device, "d0");
    ASSERT_TRUE(marker.waitDone());
    ASSERT_TRUE(rx->waitForCommand("d0"));
    const auto texts = rx->commandTexts();
    // If E02 reached the receiver it was recorded before d0 and comes first; otherwise d0 is
    // first.
    EXPECT_EQ(texts.front() == "E02", c.reachesReceiver);
    // Looked at only after the marker finished, so a write that was going to complete has had at
    // least the time the marker needed.
    EXPECT_EQ(hasOverlappedIoCompleted(call.overlapped), c.completes);

    // Only a call still pending here, the PendingForever case, is ended by the cancel, and its
    // status must then be the cancelled one.
    ASSERT_TRUE(cancelIo(device));
    if (c.error == kErrorIoPending && !c.completes) {
        EXPECT_EQ(call.overlapped.status, kStatusCancelled);
    }
}

// The lambda names each instance after its case, so a failure reads as e.g. .../PendingForever.
INSTANTIATE_TEST_SUITE_P(
    Driver, WritePolicies,
    ::testing::Values(PolicyCase{"Pending", testing::WritePolicy::Pending, false, kErrorIoPending,
                                 true, true},
                      PolicyCase{"CompleteAtOnce", testing::WritePolicy::CompleteAtOnce, true,
                                 kErrorSuccess, true, true},
                      PolicyCase{"FailInvalidParameter", testing::WritePolicy::FailInvalidParameter,
                                 false, kErrorInvalidParameter, false, false},
                      PolicyCase{"PendingForever", testing::WritePolicy::PendingForever, false,
                                 kErrorIoPending, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverTest, TheReceiversRulesAnswerTheFramesWritten) {
    const Handle device = openAttached();
    // A letter rule answers any F frame with its own text plus x: F07100000 gets F07100000x.
    rx->whenLetter('F', [](const std::string& text) { return Response().reply(text + "x"); });
    rx->whenText("Y0", Response().reply("first"));
    // This reply comes 30 ms late, yet nextReply must still return it and never the earlier rule's
    // "first".
    rx->whenText("Y0", Response().reply("S-state").after(std::chrono::milliseconds(30)));
    rx->whenText("s1", Response().announce(7, numberedBlock(5)));

    write(device, "E02"); // no rule: no answer
    write(device, "F07100000");
    EXPECT_EQ(frameText(nextReply(device)), "F07100000x");
    write(device, "Y0");
    EXPECT_EQ(frameText(nextReply(device)), "S-state"); // the latest rule wins
    write(device, "s1");
    // The announce rule's reply frame; the announced block numbered 5 is then taken with a data
    // read.
    EXPECT_EQ(frameText(nextReply(device)), "C007x");
    Call& block = readData(device);
    ASSERT_TRUE(block.waitDone());
    EXPECT_EQ(blockNumber(block.block()), 5u);
    // Every written frame is recorded in order, the unanswered E02 included.
    EXPECT_EQ(rx->commandTexts(), (std::vector<std::string>{"E02", "F07100000", "Y0", "s1"}));
}

} // namespace plndev
