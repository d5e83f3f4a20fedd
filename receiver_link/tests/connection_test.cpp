/*
 * Tests how the link connects receivers, loses them and gets them back. Each test adds fake
 * receivers through LinkHarness, loads the library and starts it with a wanted mask through init
 * or initAndConnect. It then plugs, unplugs or switches receivers and checks the notifications
 * posted to the window in the order they come, along with the log and the masks.
 * window.collect(kQuiet) coming back empty is how a test proves the link stayed silent while its
 * watcher kept working.
 */
#include <gtest/gtest.h>

#include "receiver_link/tests/link_harness.h"

namespace usbpellor::testing {

namespace {

using std::chrono::milliseconds;
using Entries = std::vector<std::string>;

// Pairs a receiver identity with the lParam its EV_RPU_TYPE notification must carry: identity 804
// gives 1 and 803 gives 0.
struct IdentityCase {
    uint32_t identity;
    intptr_t rpuType;
};

class Connecting : public LinkHarness, public ::testing::WithParamInterface<IdentityCase> {};

} // namespace

// EV_CONNECT with 1 must come before EV_RPU_TYPE. waitForLog runs before the exact log comparison
// so that the connect entry has been written by then.
TEST_P(Connecting, PostsConnectThenTheReceiversTypeAndLogsIt) {
    addReceiver(0, GetParam().identity);
    load();
    // Mask 0b1 wants receiver 0 only, and that receiver was added before loading.
    ASSERT_EQ(init(0b1), RpuResult::Done);

    ASSERT_EQ(window.next(), (Notification{0, EV_CONNECT, 1}));
    ASSERT_EQ(window.next(), (Notification{0, EV_RPU_TYPE, GetParam().rpuType}));
    ASSERT_TRUE(waitForLog("Устройство 0 успешно подключено"));
    EXPECT_EQ(log(), (Entries{"Инициализация USB", "Устройство 0 успешно подключено"}));
}

INSTANTIATE_TEST_SUITE_P(Identities, Connecting,
                         ::testing::Values(IdentityCase{804, 1}, IdentityCase{803, 0}));

// Nothing is plugged in at init, so the first EV_CONNECT carries 0 and no later failed retry
// repeats it.
TEST_F(LinkHarness, AMissingReceiverIsReportedOnceAndConnectsWhenPluggedIn) {
    load();
    ASSERT_EQ(init(0b1), RpuResult::Done);

    EXPECT_EQ(window.next(), (Notification{0, EV_CONNECT, 0}));
    // The watcher keeps trying, silently.
    EXPECT_TRUE(window.collect(kQuiet).empty());

    // The receiver only appears after init, so only the watcher can open it.
    addReceiver(0);
    ASSERT_NO_FATAL_FAILURE(expectConnected(0));
    EXPECT_TRUE(waitForLog("Устройство 0 успешно подключено"));
}

TEST_F(LinkHarness, ALostDeviceIsSwitchedOffAndReconnectedWhenBack) {
    addReceiver(0);
    load();
    ASSERT_NO_FATAL_FAILURE(initAndConnect(0b1));

    // The two EV_CONNECT 0 that follow come from the switch-off and the first failed reopen; a
    // third one would show up as a non-empty collect.
    rx(0).unplug();
    // The switch-off reports it, and so does the first failed reopen, because the
    // good open before had cleared the failure.
    EXPECT_EQ(window.next(), (Notification{0, EV_CONNECT, 0}));
    EXPECT_EQ(window.next(), (Notification{0, EV_CONNECT, 0}));
    EXPECT_TRUE(window.collect(kQuiet).empty());
    // The switch-off entry is checked here, after the notifications, because the log is written in
    // the background.
    EXPECT_TRUE(waitForLog("Выключен 0 канал"));

    // Plugging the receiver back in is enough, because the watcher keeps retrying a wanted
    // receiver.
    rx(0).plug();
    ASSERT_NO_FATAL_FAILURE(expectConnected(0));
}

// After initAndConnect the wanted and connected masks are both 0b1, so nothing differs until
// receiver 1 is added to the wish.
TEST_F(LinkHarness, AReceiverWantedOnceTheOthersAreConnectedIsOpenedByTheWatcher) {
    addReceiver(0);
    addReceiver(1);
    load();
    ASSERT_NO_FATAL_FAILURE(initAndConnect(0b1));
    // The masks agree now; the watcher must still notice the new wish.
    EXPECT_TRUE(window.collect(kQuiet).empty());

    uint32_t wanted = 0b11;
    // The test expects this answer from the mask command. expectConnected(1) then shows the new
    // mask still takes effect through the watcher.
    ASSERT_EQ(library->control(0, RpuCommand::SetWantedMask, &wanted), RpuResult::NoSuchCommand);
    ASSERT_NO_FATAL_FAILURE(expectConnected(1));
}

// Command 34 before command 1: no watcher runs, so every step's outcome is the
// switch's own.
TEST_F(LinkHarness, SwitchingAReceiverOnAndOffAnswersAndLogsAsItFindsIt) {
    addReceiver(0);
    load();
    // Bit 2 is wanted but no receiver 2 was added, which makes the last step fail to open.
    uint32_t wanted = 0b101; // receiver 2 is wanted but missing
    ASSERT_EQ(library->control(0, RpuCommand::SetWantedMask, &wanted), RpuResult::NoSuchCommand);
    // Drops the entries written so far, such as the load header, so each step compares only what
    // it wrote itself.
    newLogEntries();

    // One switch call, with its expected answer and the log lines it must add. The rows depend on
    // each other: the second switch-on answers NotOpen because the first left receiver 0 on, and
    // the second switch-off answers Done and logs nothing. Receivers 1, 9 and -1 are outside the
    // wanted mask 0b101, so they answer NotWanted whichever way they are switched.
    struct Step {
        int32_t receiver;
        int32_t on;
        int32_t result;
        Entries entries;
    };
    const std::vector<Step> steps{
        {0, 1, RpuResult::Done, {"Включен успешно 0", "Устройство 0 успешно подключено"}},
        {0, 1, RpuResult::NotOpen, {"Уже включен 0 канал"}},
        {0, 0, RpuResult::Done, {"Выключен 0 канал"}},
        {0, 0, RpuResult::Done, {}},
        {1, 1, RpuResult::NotWanted, {"Такой приемник нельзя включать"}},
        {1, 0, RpuResult::NotWanted, {"Такой приемник нельзя включать"}},
        {9, 1, RpuResult::NotWanted, {"Такой приемник нельзя включать"}},
        {-1, 0, RpuResult::NotWanted, {"Такой приемник нельзя включать"}},
        {2, 1, RpuResult::OpenFailed, {"Включен успешно 2"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << "receiver " << step.receiver << " on " << step.on);
        EXPECT_EQ(command(step.receiver, RpuCommand::RpuOnOff, step.on), step.result);
        EXPECT_EQ(newLogEntries(), step.entries);
    }
    // The third step left receiver 0 off, and no watcher is running to reopen it.
    EXPECT_TRUE(rx(0).waitUntilConnected(false));

    // After the steps the wanted mask is still 0b101 and nothing is connected. The failed open of
    // receiver 2 set bit 2, so the open-failed mask reads 0b100.
    TRpuMasks masks{};
    library->control(0, RpuCommand::GetMasks, &masks);
    EXPECT_EQ(masks.WantedMask, wanted);
    EXPECT_EQ(masks.ConnectedMask, 0u);
    EXPECT_EQ(masks.OpenFailedMask, 0b100u);
}

// The watcher is running here, unlike in the test above, so a switch-off posts EV_CONNECT 0 and
// the receiver is then opened again.
TEST_F(LinkHarness, SwitchingOffAWantedReceiverPostsItAndTheWatcherReopensIt) {
    addReceiver(0);
    load();
    ASSERT_NO_FATAL_FAILURE(initAndConnect(0b1));

    EXPECT_EQ(command(0, RpuCommand::RpuOnOff, 0), RpuResult::Done);
    EXPECT_EQ(window.next(), (Notification{0, EV_CONNECT, 0}));
    ASSERT_NO_FATAL_FAILURE(expectConnected(0));
}

} // namespace usbpellor::testing
