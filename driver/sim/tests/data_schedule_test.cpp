#include "driver/sim/data_schedule.h"

#include <gtest/gtest.h>

#include <cmath>

#include "driver/sim/tests/model_fixture.h"

namespace plnsim {
namespace {

using namespace std::chrono_literals;

constexpr double kFasterRate = 11031.539;
constexpr double kSlowerRate = 11025.705;

// Block k of a run, exactly, in nanoseconds after its start.
long double exactBlockNs(uint64_t k, double sampleRate) {
    return static_cast<long double>(k) * kSamplesPerBlock * 1e9L / sampleRate;
}

TEST(DataSchedule, BlockKFallsAtKBlockPeriodsWithoutAccumulatedRounding) {
    DataSchedule schedule;
    const SimTime start = 5s;
    schedule.start(start, kFasterRate);
    // A day of blocks: a schedule that added a rounded period would be off by
    // hundreds of microseconds by now.
    for (uint64_t k = 1; k <= 1'000'000; ++k) {
        const long double expected = exactBlockNs(k, kFasterRate);
        const auto actual = static_cast<long double>((schedule.nextBlockTime() - start).count());
        ASSERT_LE(std::fabs(actual - expected), 1.0L) << "block " << k;
        schedule.blockDone();
    }
}

TEST(DataSchedule, AChangeOfRateStartsFromTheLastBlockBoundary) {
    DataSchedule schedule;
    schedule.start(0s, kFasterRate);
    for (int k = 0; k < 10; ++k) {
        schedule.blockDone();
    }
    const long double boundary = exactBlockNs(10, kFasterRate);
    schedule.changeRate(kSlowerRate);
    for (uint64_t k = 1; k <= 1000; ++k) {
        const long double expected = boundary + exactBlockNs(k, kSlowerRate);
        ASSERT_LE(std::fabs(static_cast<long double>(schedule.nextBlockTime().count()) - expected),
                  1.0L)
            << "block " << k;
        schedule.blockDone();
    }
}

// The receiver model keeps to its schedule however the time is fed to it.
class ScheduleInModelTest : public test::ModelTest {};

TEST_F(ScheduleInModelTest, AnnouncesBlocksOnTheSampleClockOverAMinute) {
    send("s2");
    const SimTime start = now;
    std::vector<SimTime> blockTimes;
    // Uneven steps, as a busy server would wake.
    const SimTime steps[] = {7ms, 130ms, 1ms, 333ms, 50ms};
    for (size_t i = 0; now < start + 60s; ++i) {
        for (const Output& output : runFor(steps[i % std::size(steps)])) {
            if (output.message.kind == plndev::Kind::Data) {
                blockTimes.push_back(output.at);
            }
        }
    }
    const double rate = band::sampleRateAt(model->settings().state.Frequency);
    ASSERT_GT(blockTimes.size(), 640u);
    for (size_t k = 0; k < blockTimes.size(); ++k) {
        const long double expected = exactBlockNs(k + 1, rate);
        ASSERT_LE(std::fabs(static_cast<long double>((blockTimes[k] - start).count()) - expected),
                  1.0L)
            << "block " << k + 1;
    }
}

} // namespace
} // namespace plnsim
