/*
 * Tests, against receiver 0 of the simulated driver, which frames reach the receiver, which result
 * each command returns and which log lines it writes. A GetStateRpu command sent last serves as a
 * marker: once its frame "Y0" has arrived, every earlier frame has arrived too. Several tests
 * check that a start that was refused or never sent leaves the receiver counted as stopped, so the
 * next start goes out.
 */
#include <gtest/gtest.h>

#include "driver/provider/test_control.h"
#include "receiver_link/tests/link_harness.h"

namespace usbpellor::testing {

namespace {

using plndev::testing::setWritePolicy;
using plndev::testing::WritePolicy;
using Entries = std::vector<std::string>;
using Texts = std::vector<std::string>;

class Commands : public LinkHarness {
protected:
    // The frames receiver 0 got up to a marker frame sent last.
    Texts framesUpToMarker() {
        EXPECT_EQ(command(0, RpuCommand::GetStateRpu), RpuResult::Done);
        EXPECT_TRUE(rx(0).waitForCommand("Y0"));
        Texts texts = rx(0).commandTexts();
        // Drops the marker frame itself, leaving only the frames under test.
        texts.pop_back();
        return texts;
    }

    // After a start that was not sent, the receiver counts as not running: the
    // next start goes out.
    void expectTheNextStartSent() {
        // Counting frames first lets the wait look for exactly one more frame, and that frame must
        // be "s1".
        const size_t framesBefore = rx(0).commands().size();
        EXPECT_EQ(command(0, RpuCommand::Start, 1), RpuResult::Done);
        ASSERT_TRUE(rx(0).waitForCommands(framesBefore + 1));
        EXPECT_EQ(rx(0).commandTexts().back(), "s1");
    }
};

} // namespace

TEST_F(Commands, StartIsSentOnceWhileRunningAndStopAlwaysGoesOut) {
    addReceiver(0);
    load();
    ASSERT_NO_FATAL_FAILURE(initAndConnect(0b1));

    // 1 sends s1; the next 1 and the 2 find it running and send nothing; 0 sends s0, and the
    // second 0 sends s0 again; 2 then sends s2, and the last 1 finds it running.
    for (int32_t run : {1, 1, 2, 0, 0, 2, 1}) {
        EXPECT_EQ(command(0, RpuCommand::Start, run), RpuResult::Done) << "Start " << run;
    }
    EXPECT_EQ(framesUpToMarker(), (Texts{"s1", "s0", "s0", "s2"}));
}

TEST_F(Commands, AStartToAReceiverThatIsNotOpenIsSentOnceItConnects) {
    load();
    ASSERT_EQ(init(0b1), RpuResult::Done);
    // No receiver is there yet, so receiver 0 is reported with EV_CONNECT 0. newLogEntries then
    // takes the lines written so far, so that only new ones are compared.
    EXPECT_EQ(window.next(), (Notification{0, EV_CONNECT, 0}));
    newLogEntries();

    EXPECT_EQ(command(0, RpuCommand::Start, 1), RpuResult::NotOpen);
    EXPECT_EQ(newLogEntries(), (Entries{" Устройство 0 не подключено"}));
    // Wanted but missing: the failed open was reported already.
    EXPECT_EQ(command(0, RpuCommand::Frequency, 14250000), RpuResult::NotOpen);
    // Neither refused command posts any notification during the kQuiet wait.
    EXPECT_TRUE(window.collect(kQuiet).empty());

    // Once the receiver appears the library connects it without another init, and the start
    // refused earlier did not count as sent.
    addReceiver(0);
    ASSERT_NO_FATAL_FAILURE(expectConnected(0));
    expectTheNextStartSent();
}

TEST_F(Commands, AStartAfterAFailedSwitchOnIsSent) {
    load();
    ASSERT_EQ(init(0b1), RpuResult::Done);
    EXPECT_EQ(window.next(), (Notification{0, EV_CONNECT, 0}));
    // Switching on with no receiver present answers OpenFailed, yet a start after the receiver
    // connects still goes out.
    EXPECT_EQ(command(0, RpuCommand::RpuOnOff, 1), RpuResult::OpenFailed);

    addReceiver(0);
    ASSERT_NO_FATAL_FAILURE(expectConnected(0));
    expectTheNextStartSent();
}

// The driver must take a write as pending for it to count as sent.
class RefusedWrites : public Commands, public ::testing::WithParamInterface<WritePolicy> {};

TEST_P(RefusedWrites, AnswerSixWithTheirLogLineAndLeaveTheReceiverStopped) {
    addReceiver(0);
    load();
    ASSERT_NO_FATAL_FAILURE(initAndConnect(0b1));
    newLogEntries();

    // Under both policies, failing with an invalid parameter and completing at once, each command
    // answers WriteNotPending and logs one line.
    setWritePolicy(0, GetParam());
    EXPECT_EQ(command(0, RpuCommand::Frequency, 14250000), RpuResult::WriteNotPending);
    EXPECT_EQ(command(0, RpuCommand::Start, 1), RpuResult::WriteNotPending);
    EXPECT_EQ(newLogEntries(), (Entries{"0шибка в формате команды", "0шибка в формате команды"}));

    // With writes pending again, the next start goes out, which shows the refused start left the
    // receiver stopped.
    setWritePolicy(0, WritePolicy::Pending);
    expectTheNextStartSent();
}

INSTANTIATE_TEST_SUITE_P(Policies, RefusedWrites,
                         ::testing::Values(WritePolicy::FailInvalidParameter,
                                           WritePolicy::CompleteAtOnce));

TEST_F(Commands, FramesForReceiversNotOpenAnswerOneAndNameTheReceiver) {
    addReceiver(0);
    load();
    ASSERT_NO_FATAL_FAILURE(initAndConnect(0b1));
    newLogEntries();

    // Receivers with no device, a negative one and one far beyond any mask all answer NotOpen, and
    // each log line names its own number.
    for (int32_t receiver : {3, 8, 9, -1, 1000}) {
        EXPECT_EQ(command(receiver, RpuCommand::Frequency, 14250000), RpuResult::NotOpen);
        EXPECT_EQ(newLogEntries(),
                  (Entries{" Устройство " + std::to_string(receiver) + " не подключено"}));
    }
    EXPECT_TRUE(window.collect(kQuiet).empty());
}

TEST_F(Commands, ValuesOutOfRangeUnknownCodesAndMissingParametersSendNothing) {
    addReceiver(0);
    load();
    ASSERT_NO_FATAL_FAILURE(initAndConnect(0b1));
    newLogEntries();

    // 44 is refused and 45 is accepted; 45 becomes the frame "B45".
    EXPECT_EQ(command(0, RpuCommand::AttHF, 44), RpuResult::OutOfRange);
    EXPECT_EQ(command(0, RpuCommand::AttHF, 45), RpuResult::Done);
    EXPECT_EQ(command(0, RpuCommand::RegimDemod, 50), RpuResult::OutOfRange);
    EXPECT_EQ(command(0, RpuCommand::Start, 3), RpuResult::OutOfRange);
    for (int32_t code : {-5, 38, 40, 136, 139, 1000}) {
        EXPECT_EQ(command(0, code, 1), RpuResult::NoSuchCommand) << "code " << code;
    }
    // Each of these codes called without a parameter answers OutOfRange and sends nothing.
    for (int32_t code : {RpuCommand::RpuInit, RpuCommand::Frequency, RpuCommand::AddScanChannel,
                         RpuCommand::RpuOnOff, RpuCommand::SetWantedMask}) {
        EXPECT_EQ(command(0, code), RpuResult::OutOfRange) << "code " << code;
    }
    EXPECT_EQ(command(0, RpuCommand::GetMasks), RpuResult::NoSuchCommand);
    EXPECT_EQ(command(0, RpuCommand::StopScanning), RpuResult::Done);

    // Only the accepted AttHF and the StopScanning frame reach the receiver, and none of the
    // refusals above wrote a log line.
    EXPECT_EQ(framesUpToMarker(), (Texts{"B45", "Z"}));
    EXPECT_TRUE(newLogEntries().empty());
}

TEST_F(Commands, WantedMaskRoundTripsAsGiven) {
    load();
    // The values include 0 and one with the top bit set, and each must come back unchanged without
    // any init.
    for (uint32_t wanted : {0x1FFu, 0u, 0x80000003u}) {
        // SetWantedMask and GetMasks both answer NoSuchCommand, yet the mask is stored and read
        // back.
        EXPECT_EQ(library->control(0, RpuCommand::SetWantedMask, &wanted),
                  RpuResult::NoSuchCommand);
        // The masks start at 1, so reading zeros back shows that GetMasks wrote them: with no
        // init, nothing is connected or failed.
        TRpuMasks masks{1, 1, 1};
        EXPECT_EQ(library->control(0, RpuCommand::GetMasks, &masks), RpuResult::NoSuchCommand);
        EXPECT_EQ(masks.WantedMask, wanted);
        EXPECT_EQ(masks.ConnectedMask, 0u);
        EXPECT_EQ(masks.OpenFailedMask, 0u);
    }
}

} // namespace usbpellor::testing
