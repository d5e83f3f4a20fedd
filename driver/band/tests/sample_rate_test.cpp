/*
 * Checks which tuned frequencies get the faster sample rate. The rate from sampleRateAt is turned
 * into a float and compared bit for bit against two fixed patterns, at each listed sub-band end
 * and one hertz past it. Two rates are then checked as values.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "driver/band/band.h"

namespace {

constexpr uint32_t kFaster = 0x462C5E28;
constexpr uint32_t kSlower = 0x462C46D2;

// Comparing the float's bits catches even a one-ulp difference, which EXPECT_FLOAT_EQ would let
// pass.
uint32_t rateBits(int32_t tunedHz) {
    return std::bit_cast<uint32_t>(static_cast<float>(band::sampleRateAt(tunedHz)));
}

// Both ends of every faster sub-band belong to it; a hertz beyond either end does not.
TEST(SampleRate, followsTheSubBandsEndsIncluded) {
    const int32_t ends[][2] = {{1000000, 3930361},  {4051477, 5190794},   {5401969, 7645408},
                               {8102953, 10019575}, {10803937, 14558746}, {16205905, 18862609},
                               {21607873, 26921283}};
    for (const auto& [from, to] : ends) {
        EXPECT_EQ(rateBits(from), kFaster) << from;
        EXPECT_EQ(rateBits(to), kFaster) << to;
        EXPECT_EQ(rateBits(from - 1), kSlower) << from - 1;
        EXPECT_EQ(rateBits(to + 1), kSlower) << to + 1;
    }
    EXPECT_EQ(rateBits(30000000), kSlower);
    EXPECT_FLOAT_EQ(band::sampleRateAt(14250000), 11031.539f);
    EXPECT_FLOAT_EQ(band::sampleRateAt(15000000), 11025.705f);
}

} // namespace
