/*
 * Tests DataRateMeter. Blocks are counted per receiver over the time since the last take, along
 * with the last attenuation seen. A receiver that stopped is reported once at zero. Receivers
 * outside 0 to 8 are ignored.
 */
#include "tools/receiver_console/data_rate.h"

#include <gtest/gtest.h>

namespace {

using console::DataRateMeter;

TEST(DataRate, BlocksPerSecondOverTheIntervalWithTheLastAttenuation) {
    DataRateMeter meter(1000);
    for (int i = 0; i < 11; ++i) {
        meter.onBlock(0, i);
    }
    meter.onBlock(4, 20);
    meter.onBlock(4, 30);
    // From 1000 to 3000 ms, 11 blocks give 5.5 per second and 2 blocks give 1.0.
    const auto rates = meter.takeRates(3000); // two seconds
    ASSERT_EQ(rates.size(), 2u);
    EXPECT_EQ(rates[0].receiver, 0);
    EXPECT_DOUBLE_EQ(rates[0].blocksPerSecond, 5.5);
    EXPECT_EQ(rates[0].lastAttIF, 10);
    EXPECT_EQ(rates[1].receiver, 4);
    EXPECT_DOUBLE_EQ(rates[1].blocksPerSecond, 1.0);
    EXPECT_EQ(rates[1].lastAttIF, 30);
}

TEST(DataRate, DataThatStopsShowsOnceAsZeroThenNotAtAll) {
    DataRateMeter meter(0);
    meter.onBlock(2, 5);
    ASSERT_EQ(meter.takeRates(1000).size(), 1u);
    const auto stopped = meter.takeRates(2000);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0].receiver, 2);
    EXPECT_DOUBLE_EQ(stopped[0].blocksPerSecond, 0.0);
    EXPECT_TRUE(meter.takeRates(3000).empty());
}

TEST(DataRate, ReceiversOutsideZeroToEightAreNotCounted) {
    DataRateMeter meter(0);
    meter.onBlock(-1, 0);
    meter.onBlock(9, 0);
    EXPECT_TRUE(meter.takeRates(1000).empty());
}

} // namespace
