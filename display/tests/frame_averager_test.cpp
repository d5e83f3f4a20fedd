/*
 * Tests FrameAverager, which turns a run of frames into means over a set number of writes. The
 * parameterised test feeds each case's frames to `add` in order and checks after each write
 * whether a mean is ready and what it holds for points 0 and 1. Glide on gives a sliding mean and
 * glide off gives a block mean. Two ring tests check how `SetAverage` sizes the sliding ring in
 * each mode.
 */
#include "display/frame_averager.h"

#include "frames.h"

#include <gtest/gtest.h>

#include <vector>

namespace display {
namespace {

using test::frameOf;

// Each write and the mean it gives for points 0 and 1 (nothing: no mean yet).
struct Step {
    TMemBuffer frame;
    bool ready;
    int first, second;
};

struct AveragingCase {
    const char* name;
    // True runs the sliding mean over the last `average` writes, false the block mean that is
    // ready once per `average` writes.
    bool glide;
    int average;
    std::vector<Step> steps;
};

class FrameAveragerTest : public ::testing::TestWithParam<AveragingCase> {};

TEST_P(FrameAveragerTest, GivesTheMeansInOrder) {
    const AveragingCase& c = GetParam();
    FrameAverager averager;
    averager.SetGlide(c.glide);
    averager.SetAverage(c.average);
    averager.allocateZeroed();
    averager.reset();
    int written = 0;
    for (const Step& step : c.steps) {
        SCOPED_TRACE(testing::Message() << "write " << ++written);
        // The 2 limits the mean to points 0 and 1. In sliding4, write 5 gives (4 + 0 + 12 + 20) /
        // 4 = 9 and (2 + 3 + 4 + 5) / 4 = 3. In block4 the fourth write gives (8 + 4 + 0 + 12) / 4
        // = 6, and the fifth write starts a new block, so no mean is ready.
        EXPECT_EQ(averager.add(step.frame, 2), step.ready);
        if (step.ready) {
            EXPECT_EQ(averager.result()[0], step.first);
            EXPECT_EQ(averager.result()[1], step.second);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FrameAveragerTest,
    ::testing::Values(
        // The first writes average what has come so far, then the last four.
        AveragingCase{"sliding4",
                      true,
                      4,
                      {{frameOf({8, 1}), true, 8, 1},
                       {frameOf({4, 2}), true, 6, 1},
                       {frameOf({0, 3}), true, 4, 2},
                       {frameOf({12, 4}), true, 6, 2},
                       {frameOf({20, 5}), true, 9, 3},
                       {frameOf({20, 6}), true, 13, 4}}},
        AveragingCase{"block4",
                      false,
                      4,
                      {{frameOf({8, 1}), false, 0, 0},
                       {frameOf({4, 2}), false, 0, 0},
                       {frameOf({0, 3}), false, 0, 0},
                       {frameOf({12, 4}), true, 6, 2},
                       {frameOf({100, 0}), false, 0, 0}}},
        // Means of negative sums truncate toward zero.
        AveragingCase{"slidingNegative",
                      true,
                      2,
                      {{frameOf({-3, -7}), true, -3, -7}, {frameOf({0, 0}), true, -1, -3}}},
        AveragingCase{"blockNegative",
                      false,
                      2,
                      {{frameOf({-3, -7}), false, 0, 0}, {frameOf({0, 0}), true, -1, -3}}},
        AveragingCase{"blockOfOne", false, 1, {{frameOf({-5, 32767}), true, -5, 32767}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameAveragerRingTest, SlidingModeRemakesTheRingOnlyWhenItIsTooSmallOrFarTooLarge) {
    FrameAverager averager;
    // The first four rows are planned but not yet made: the screen makes them once loaded.
    averager.SetAverage(4);
    EXPECT_FALSE(averager.hasRing());
    // Average, then the ring's rows after it.
    const std::pair<int, int> steps[] = {{5, 8},    {4, 8},   {100, 100},    {90, 100},
                                         {68, 100}, {67, 68}, {32767, 32768}};
    // In the table, 5 outgrows the planned 8 rows but still gets 8, and 90 and 68 keep the 100
    // rows. 67 makes a new ring of 68 rows, and 32767 one of 32768.
    for (const auto& [average, rows] : steps) {
        averager.SetAverage(average);
        EXPECT_EQ(averager.ringRows(), rows) << "Average " << average;
        EXPECT_TRUE(averager.hasRing());
    }
}

TEST(FrameAveragerRingTest, BlockModeNeedsNoRing) {
    FrameAverager averager;
    averager.SetAverage(8);
    averager.SetGlide(false);
    EXPECT_FALSE(averager.hasRing());
    averager.SetAverage(100);
    EXPECT_FALSE(averager.hasRing());
    averager.reset();
    // With an average of 100, one write in block mode leaves no mean ready.
    EXPECT_FALSE(averager.add(frameOf({1}), 1));
    averager.SetGlide(true);
    // Turning glide on makes the ring sized for the average already set.
    EXPECT_EQ(averager.ringRows(), 100);
}

} // namespace
} // namespace display
