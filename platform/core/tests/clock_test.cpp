/*
 * Checks the conversion between calendar time and a day count with the time of day as its
 * fraction, in both directions, and that a fake clock drives tick counts, local time and clock
 * listeners.
 */
#include <gtest/gtest.h>

#include "platform/core/clock.h"

using namespace platform;

namespace {

LocalTime at(uint16_t y, uint16_t mo, uint16_t d, uint16_t h = 0, uint16_t mi = 0, uint16_t s = 0,
             uint16_t ms = 0, uint16_t dow = 0) {
    // LocalTime keeps the weekday between month and day, so at() takes it as its last, optional
    // argument and calls stay in date order.
    return LocalTime{y, mo, dow, d, h, mi, s, ms};
}

} // namespace

TEST(DateTime, DaysSinceTheOriginWithTheTimeAsFraction) {
    struct Case {
        LocalTime time;
        double value;
    };
    const Case cases[] = {
        {at(1899, 12, 30, 0, 0, 0, 0, 6), 0.0},
        {at(1900, 1, 1, 0, 0, 0, 0, 1), 2.0},
        {at(2000, 1, 1, 0, 0, 0, 0, 6), 36526.0},
        {at(2026, 12, 13, 7, 30, 0, 0, 0), 46369.3125},
        {at(2024, 2, 29, 12, 0, 0, 0, 4), 45351.5},
        // Before the origin the day count is negative and the time of day positive.
        {at(1899, 12, 29, 6, 0, 0, 0, 5), -1.25},
    };
    // 07:30 adds 7.5 / 24 = 0.3125 of a day, giving 46369.3125; in -1.25 the whole part is the day
    // before the origin and the fraction's size, 0.25, is 06:00.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(toDateTime(c.time), c.value) << c.time.year << "-" << c.time.month;
        EXPECT_EQ(fromDateTime(c.value), c.time) << c.value;
    }
    const LocalTime lastMs = at(2026, 12, 31, 23, 59, 59, 999, 4);
    EXPECT_EQ(fromDateTime(toDateTime(lastMs)), lastMs);
}

TEST(FakeClocks, AdvanceMovesBothScalesAndWakesListeners) {
    FakeClock fake(at(2026, 12, 31, 23, 59, 59, 500, 4), 5000);
    int wakes = 0;
    const uint64_t listener = addClockListener([&] { ++wakes; });
    setClock(&fake);
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(tickCount64(), 5000u);

    fake.advance(600);
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(tickCount64(), 5600u);
    // 23:59:59.500 plus 600 ms crosses the year to 00:00:00.100, and the weekday moves from 4 to
    // 5.
    EXPECT_EQ(localTime(), at(2027, 1, 1, 0, 0, 0, 100, 5)); // a Friday

    setClock(nullptr);
    removeClockListener(listener);
    EXPECT_EQ(wakes, 3);
    EXPECT_TRUE(platform::clock().isReal());
    EXPECT_GE(localTime().year, 2024);
}
