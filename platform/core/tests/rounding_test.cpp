/*
 * Checks the platform rounding helpers against tables of inputs and expected results: roundToInt
 * and truncToInt for 32 bits, roundToInt64 for 64 bits, and dividedToEven for whole-number
 * quotients. Each loop streams the input into its failure message, so a failing row names itself.
 */
#include "platform/core/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using platform::dividedToEven;
using platform::roundToInt;
using platform::roundToInt64;
using platform::truncToInt;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

// One input with its expected round-half-to-even result and its truncation toward zero.
struct Case {
    double value;
    int32_t rounded;
    int32_t cut;
};

// Halves go to the even neighbour; beyond the ends of the range a figure saturates.
TEST(RoundingTest, HalvesGoToEvenCutsGoTowardZeroAndTheEndsHold) {
    // Near the ends, 2147483647.5 would round to the even 2147483648, one past kMax32, so it
    // saturates, while -2147483648.5 rounds to the even -2147483648, which is kMin32 itself; NaN
    // gives 0 for both.
    const Case cases[] = {
        {0.5, 0, 0},
        {1.5, 2, 1},
        {2.5, 2, 2},
        {-0.5, 0, 0},
        {-1.5, -2, -1},
        {-2.5, -2, -2},
        {2.9, 3, 2},
        {-2.9, -3, -2},
        {2147483646.5, 2147483646, 2147483646},
        {2147483647.4, kMax32, kMax32},
        {2147483647.5, kMax32, kMax32},
        {-2147483648.5, kMin32, kMin32},
        {3e9, kMax32, kMax32},
        {-3e9, kMin32, kMin32},
        {kInfinity, kMax32, kMax32},
        {-kInfinity, kMin32, kMin32},
        {kNaN, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundToInt(c.value), c.rounded) << c.value;
        EXPECT_EQ(truncToInt(c.value), c.cut) << c.value;
    }
}

TEST(RoundingTest, SixtyFourBitsRoundTheSameWayAndSaturateAtTheirOwnEnds) {
    EXPECT_EQ(roundToInt64(4.5), 4);
    EXPECT_EQ(roundToInt64(-5.5), -6);
    EXPECT_EQ(roundToInt64(3e9), 3000000000);
    // 2^63 is exactly representable as a double and is one past kMax64, so it saturates, while
    // -2^63 is kMin64 exactly.
    EXPECT_EQ(roundToInt64(std::ldexp(1.0, 63)), kMax64);
    EXPECT_EQ(roundToInt64(-std::ldexp(1.0, 63)), kMin64);
    EXPECT_EQ(roundToInt64(kInfinity), kMax64);
    EXPECT_EQ(roundToInt64(kNaN), 0);
}

TEST(RoundingTest, WholeNumberDivisionRoundsHalvesToEven) {
    // Rows are numerator, denominator, quotient: 5/2 = 2.5 and 7/2 = 3.5 go to the even 2 and 4,
    // while 8/3 ≈ 2.67 simply rounds to the nearest, 3.
    const int64_t cases[][3] = {
        {5, 2, 2},   {7, 2, 4}, {-5, 2, -2}, {-7, 2, -4}, {7, 3, 2},
        {-7, 3, -2}, {8, 3, 3}, {-8, 3, -3}, {0, 5, 0},   {6, 3, 2},
    };
    for (const auto& [numerator, denominator, quotient] : cases) {
        EXPECT_EQ(dividedToEven(numerator, denominator), quotient)
            << numerator << " / " << denominator;
    }
}

} // namespace
