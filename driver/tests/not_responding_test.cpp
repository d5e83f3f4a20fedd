#include <cstdlib>

#include "driver/tests/driver_fixture.h"

using namespace platform;

namespace plndev {

namespace {

constexpr int kSilenceMs = 100;
// Long enough past the silence limit that a signal due by then has come.
constexpr std::chrono::milliseconds kWellPastTheLimit{kSilenceMs * 5};

class NotResponding : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        setenv("PLNDEV_HANG_MS", std::to_string(kSilenceMs).c_str(), 1);
        device = openAttached();
    }

    Handle device = kNullHandle;
};

} // namespace

TEST_F(NotResponding, IsSignalledOnceWhenAWrittenFrameMeetsSilence) {
    rx->hang();
    write(device, "E02");
    ASSERT_TRUE(signalled(notResponding));

    // Once until the receiver speaks again, however many frames go unanswered.
    resetEvent(notResponding);
    write(device, "E03");
    EXPECT_FALSE(signalled(notResponding, kWellPastTheLimit));

    rx->resume();
    ASSERT_TRUE(rx->reply("T1x"));
    EXPECT_EQ(frameText(nextReply(device)), "T1x");
    rx->hang();
    write(device, "E04");
    EXPECT_TRUE(signalled(notResponding));
    EXPECT_FALSE(isSet(lost));
}

TEST_F(NotResponding, StaysQuietWithoutFramesWrittenOrWhenTheReceiverAnswers) {
    rx->hang();
    EXPECT_FALSE(signalled(notResponding, kWellPastTheLimit));

    rx->resume();
    rx->whenLetter('F', [](const std::string& text) { return Response().reply(text + "x"); });
    for (int i = 0; i < 5; ++i) {
        write(device, "F14250000");
        nextReply(device);
    }
    EXPECT_FALSE(signalled(notResponding, kWellPastTheLimit));
}

} // namespace plndev

namespace plndev {

// Most settings get no reply frame; the receiver's acknowledgement keeps an idle
// receiver from being taken for a hung one.
TEST_F(NotResponding, StaysQuietForAnIdleReceiverThatAcknowledgesSettings) {
    for (const char* setting : {"E02", "T1234", "B45"}) {
        write(device, setting);
    }
    ASSERT_TRUE(rx->waitForCommands(3));
    EXPECT_FALSE(signalled(notResponding, kWellPastTheLimit));
}

} // namespace plndev
