#include "receiver_link/link_timings.h"

#include <gtest/gtest.h>

namespace usbpellor {

// The post's own timings. Every scenario shortens them, so this is where a changed
// default shows; the end-to-end run checks the watchdog's in action.
TEST(LinkTimings, TheDefaultsAreThePostsOwn) {
    const LinkTimings timings;
    EXPECT_EQ(timings.ioWaitMs, 1000u);
    EXPECT_EQ(timings.watchdogMs, 1000u);
    EXPECT_EQ(timings.watcherPollMs, 40u);
    EXPECT_EQ(timings.watcherPauseMs, 400u);
    EXPECT_EQ(timings.switchOffSettleMs, 100u);
    EXPECT_EQ(timings.startSettleMs, 100u);
    EXPECT_EQ(timings.reswitchOnMs, 1000u);
    EXPECT_EQ(timings.identityWaitMs, 1000u);
}

} // namespace usbpellor
