#include "driver/provider/test_control.h"
#include "driver/tests/driver_fixture.h"

using namespace platform;

namespace plndev {

namespace {

// A device with one call of each kind waiting: a reply read, a data read whose
// block has not come, and a write that never finishes.
class WaitingCalls : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        device = openAttached();
        ASSERT_TRUE(rx->reply(announcementText(0)));
        nextReply(device);
        testing::setWritePolicy(0, testing::WritePolicy::PendingForever);
        calls = {&readReply(device), &readData(device), &write(device, "Y0")};
        for (const Call* call : calls) {
            ASSERT_TRUE(call->isPending());
        }
    }

    // What would have completed the calls, had they still waited.
    void answerEverything() {
        ASSERT_TRUE(rx->send(Response().block(numberedBlock(1)).reply("T1x")));
        // The marker's answer comes after the rest: by then the driver has seen all of it.
        rx->whenText("d0", Response().reply("T2x"));
    }

    Handle device = kNullHandle;
    std::vector<Call*> calls;
};

} // namespace

TEST_F(WaitingCalls, CancelEndsThemWithoutSettingAnyOfTheFourEvents) {
    ASSERT_TRUE(cancelIo(device));
    for (const Call* call : calls) {
        EXPECT_EQ(call->overlapped.status, kStatusCancelled);
        EXPECT_EQ(call->overlapped.error, kErrorOperationAborted);
    }
    answerEverything();
    testing::setWritePolicy(0, testing::WritePolicy::Pending);
    write(device, "d0");
    EXPECT_EQ(frameText(nextReply(device)), "T1x"); // the cancelled read took no frame
    EXPECT_EQ(frameText(nextReply(device)), "T2x");
    EXPECT_TRUE(quiet());
    for (const Call* call : calls) {
        EXPECT_TRUE(call->untouched());
    }
}

TEST_F(WaitingCalls, CloseEndsThemSignalsNothingAndLetsGoOfTheEvents) {
    std::weak_ptr<Event> replyEvent = lookupAs<Event>(replyReady);
    std::weak_ptr<Event> lostEvent = lookupAs<Event>(lost);
    ASSERT_TRUE(closeHandle(device));
    for (const Call* call : calls) {
        EXPECT_EQ(call->overlapped.status, kStatusCancelled);
    }
    ASSERT_TRUE(rx->waitUntilConnected(false));
    rx->unplug();
    EXPECT_FALSE(signalled(lost, std::chrono::milliseconds(100)));
    EXPECT_TRUE(quiet());
    for (const Call* call : calls) {
        EXPECT_TRUE(call->untouched());
    }
    // Once the program closes its handles the events go: the driver holds none of them.
    closeHandle(replyReady);
    closeHandle(lost);
    EXPECT_TRUE(replyEvent.expired());
    EXPECT_TRUE(lostEvent.expired());
}

TEST_F(DriverTest, TheDriverKeepsTheEventsAliveWhileTheDeviceIsOpen) {
    const Handle device = openAttached();
    std::weak_ptr<Event> lostEvent = lookupAs<Event>(lost);
    closeHandle(lost);
    ASSERT_FALSE(lostEvent.expired());
    rx->unplug();
    ASSERT_TRUE(rx->waitUntilConnected(false));
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (!lostEvent.lock()->isSet() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(lostEvent.lock()->isSet());
    closeHandle(device);
    EXPECT_TRUE(lostEvent.expired());
}

} // namespace plndev
