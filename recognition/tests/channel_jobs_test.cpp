/*
 * Drives a RecognitionLibrary only through MainCtrl commands to check how channels take jobs and
 * samples. Set-up and reconfiguration decide which channels answer; a started job stores samples
 * until its duration at its rate is filled, and then the analysis stages post one result to the
 * recording host. An AnalysisGate can hold an analysis open, so resets and new starts can arrive
 * while a job is still being analysed; this is how queued, replaced and dropped jobs are observed.
 * The tests read back what a job stored: Speed is the stored count and Shift is the offset of the
 * first ramp stored. Derived fixtures swap in stages that throw, or a fake clock and a message-box
 * interceptor to watch the stall watchdog.
 */
#include "recognition/modulation_codes.h"
#include "recognition/tests/recognition_test_support.h"

#include "platform/core/clock.h"
#include "platform/core/thread.h"
#include "platform/ui/message_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace recognition {
namespace {

using testing::AnalysisGate;
using testing::feed;
using testing::ramp;
using testing::RecordingHost;
using testing::setupBlock;
using testing::task;

// At this rate a 250 ms job needs 2756 samples (2756.25 to the nearest whole), which is why 2756
// recurs below.
constexpr float kRate = 11025.0f;

// Owns one library per test, so each test starts with no channel set up and no results posted.
class ChannelJobs : public ::testing::Test {
protected:
    // Empty stages mean the gate's stages. FailingAnalysis passes its own stages here, so its
    // library never waits on the gate.
    explicit ChannelJobs(AnalysisStages stages = {})
        : library_(LibraryOptions{folder_.path(), stages ? stages : gate_.stages(), 5000}) {}

    // A nonzero entry in channelOff switches that channel off, and the vector's length sets the
    // channel count. Every call re-initialises, so a loop can set up again between cases.
    void setUp(const std::vector<int32_t>& channelOff, float rate = kRate, int32_t mode = 0) {
        auto block = setupBlock(host_.window(), rate, channelOff, nullptr, mode);
        ASSERT_EQ(library_.MainCtrl(CM_INIT, block.data()), CR_OK);
    }
    int32_t start(TRecognTask job) { return library_.MainCtrl(CM_RECOGNITION, &job); }
    // The channel number travels in the pointer argument itself, not behind it.
    int32_t reset(int32_t channel) {
        return library_.MainCtrl(CM_RESET_TASK, reinterpret_cast<void*>(intptr_t{channel}));
    }
    // Channel 0 set up, its first job reset while the gate holds its analysis.
    void dropAJobDuringItsAnalysis() {
        // Leaves the worker busy inside the first job's analysis. A job started afterwards is
        // queued rather than run, until the test opens the gate.
        setUp({0});
        gate_.close();
        ASSERT_EQ(start(task(0, 1, 250, kRate)), CR_OK);
        // 2756 samples fill the 250 ms job exactly, so the analysis starts and the gate catches
        // it.
        ASSERT_EQ(feed(library_, 0, ramp(2756, 100)), CR_OK);
        ASSERT_TRUE(gate_.waitEntered(1));
        ASSERT_EQ(reset(0), CR_OK);
    }

    // folder_ and gate_ are declared before library_ because its constructor reads both. Members
    // are built in declaration order, and library_ is destroyed first.
    platform::testing::ScratchFolder folder_;
    RecordingHost host_;
    AnalysisGate gate_;
    RecognitionLibrary library_;
};

TEST_F(ChannelJobs, CommandsWithoutActionAnswerNotSupportedAndLeaveAJobRunning) {
    setUp({0});
    ASSERT_EQ(start(task(0, 1, 250, kRate)), CR_OK);
    // Unassigned numbers and the extremes of the 32-bit range must all be refused without touching
    // the running job.
    for (const uint32_t command :
         {3u, 4u, 6u, 7u, 8u, 9u, 10u, 11u, 15u, 0xFFFFFFFFu, 0x80000000u}) {
        EXPECT_EQ(library_.MainCtrl(command, nullptr), CR_NOT_SUPPORTED) << command;
    }
    // BUSY, not OK, shows that the first job survived the refused commands.
    EXPECT_EQ(start(task(0, 2, 250, kRate)), CR_BUSY);
}

TEST_F(ChannelJobs, ChannelCommandsRefuseChannelsNotInUse) {
    // Tries all four channel commands on one channel and returns their answers in order: start,
    // data, reset, debug.
    const auto refusals = [&](int32_t channel) {
        TRecognTask job = task(channel, 1, 250, kRate);
        const auto samples = ramp(10, 0);
        TChannelData data{channel, 10, samples.data()};
        TDebugParam debug{channel, 1};
        return std::vector<int32_t>{library_.MainCtrl(CM_RECOGNITION, &job),
                                    library_.MainCtrl(CM_DATA, &data), reset(channel),
                                    library_.MainCtrl(CM_DEBUG, &debug)};
    };
    const std::vector<int32_t> refused(4, CR_BAD_CHANNEL);
    EXPECT_EQ(refusals(0), refused) << "before the set-up";
    setUp({0, 1, 0});
    // Channel 1 is switched off, 3 is beyond the three set up, and the negatives lie below the
    // range.
    for (const int32_t channel : {-1, 1, 3, std::numeric_limits<int32_t>::min()}) {
        EXPECT_EQ(refusals(channel), refused) << channel;
    }
    EXPECT_EQ(refusals(2)[0], CR_OK);
    // A new set-up: the channel switched on gets a thread, the one switched off loses it.
    auto block = setupBlock(host_.window(), kRate, {0, 0, 1});
    ASSERT_EQ(library_.MainCtrl(CM_CONFIG, block.data()), CR_OK);
    EXPECT_EQ(refusals(1)[0], CR_OK);
    // Reconfiguring switched channel 2 off, so every command on it is refused again.
    EXPECT_EQ(refusals(2), refused);
    ASSERT_EQ(library_.MainCtrl(CM_UNINIT, nullptr), CR_OK);
    EXPECT_EQ(refusals(0), refused) << "after CM_UNINIT";
    // After CM_UNINIT, an init with no block is answered as a bad channel.
    EXPECT_EQ(library_.MainCtrl(CM_INIT, nullptr), CR_BAD_CHANNEL);
}

TEST_F(ChannelJobs, AJobPostsOneResultAndTheChannelTakesTheNextJob) {
    setUp({1, 0});
    ASSERT_EQ(start(task(1, 42, 250, kRate)), CR_OK);
    EXPECT_EQ(start(task(1, 43, 250, kRate)), CR_BUSY);
    // 1024 and then 2048 samples fall short of 2756; the third block reaches 3072, which completes
    // the job.
    EXPECT_EQ(feed(library_, 1, ramp(1024, 5)), CR_MORE_DATA);
    EXPECT_EQ(feed(library_, 1, ramp(1024, 5)), CR_MORE_DATA);
    EXPECT_EQ(feed(library_, 1, ramp(1024, 5)), CR_OK);
    ASSERT_TRUE(host_.waitForResults(1));
    host_.settle();
    ASSERT_EQ(host_.results.size(), 1u);
    const TRecognResult& result = host_.results[0];
    // wParam 0 and Channel 1 show that the channel travels in the result, not in the message
    // parameter.
    EXPECT_EQ(host_.wParams[0], 0u);
    EXPECT_EQ(result.Channel, 1);
    EXPECT_EQ(result.Tag, 42);
    EXPECT_EQ(result.Frequency, 5000042);
    // Nothing the stages did not decide is claimed.
    EXPECT_EQ(result.ClassVP, -1);
    EXPECT_EQ(result.ClassVM, ModulationCode::Undecided);
    EXPECT_EQ(result.Score, 99);
    EXPECT_EQ(result.Speed, 2756);
    // The second start above was refused as BUSY. Once the result is posted, the channel is idle
    // and takes a new job.
    EXPECT_EQ(start(task(1, 44, 250, kRate)), CR_OK);
}

struct SampleCountCase {
    float setupRate;
    float jobRate;
    int32_t durationMs;
    int32_t samples;
};

TEST_F(ChannelJobs, AJobTakesTheSamplesItsDurationAndRateNeed) {
    // 100 ms at 8000 Hz would be 800 samples, yet 2000 are expected. 2500 ms expects 15992, which
    // equals 1999 ms at 8000 Hz. 16000 is two seconds at the set-up's 8000 Hz.
    const SampleCountCase cases[] = {
        {8000, 8000, 100, 2000},
        {8000, 8000, 2500, 15992},
        {11025, 11025, 250, 2756},
        {11025, 11025, 1999, 22039},
        // A rate above the set-up's would overrun the two-second buffers.
        {8000, 16000, 1999, 16000},
        // A rate that is no finite positive number is the set-up's.
        {8000, 0, 1000, 8000},
        {8000, std::numeric_limits<float>::quiet_NaN(), 1000, 8000},
        {8000, std::numeric_limits<float>::infinity(), 1000, 8000},
    };
    int32_t tag = 0;
    for (const SampleCountCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.jobRate) + " Hz, " + std::to_string(c.durationMs) + " ms");
        setUp({0}, c.setupRate);
        ASSERT_EQ(start(task(0, ++tag, c.durationMs, c.jobRate)), CR_OK);
        // One sample short of the count keeps the job waiting for more.
        EXPECT_EQ(feed(library_, 0, ramp(c.samples - 1, 0)), CR_MORE_DATA);
        // More than the rest: only the rest is stored.
        EXPECT_EQ(feed(library_, 0, ramp(5, 7)), CR_OK);
        // Results accumulate across cases, so the n-th case waits for n results and reads the last
        // one.
        ASSERT_TRUE(host_.waitForResults(static_cast<size_t>(tag)));
        EXPECT_EQ(host_.results.back().Speed, c.samples);
    }
}

TEST_F(ChannelJobs, SamplesStopCountingWhereAJobTakesNone) {
    // Mode 1 sets the channel up so that a job takes no samples and answers OK, not MORE_DATA.
    setUp({0}, kRate, /*mode=*/1);
    ASSERT_EQ(start(task(0, 1, 250, kRate)), CR_OK);
    EXPECT_EQ(feed(library_, 0, ramp(4000, 0)), CR_OK);
    host_.settle();
    EXPECT_TRUE(host_.results.empty()) << "with Mode 1 the job never completes";

    setUp({0});
    // An idle channel answers OK and stores nothing; the Shift of 9 checked at the end depends on
    // this.
    EXPECT_EQ(feed(library_, 0, ramp(100, 0)), CR_OK) << "an idle channel";
    ASSERT_EQ(start(task(0, 2, 250, kRate)), CR_OK);
    EXPECT_EQ(feed(library_, 0, {}), CR_OK);
    TChannelData nothing{0, 100, nullptr};
    // A null pointer with a count stores nothing, so the job still needs all 2756 samples.
    EXPECT_EQ(library_.MainCtrl(CM_DATA, &nothing), CR_OK);
    EXPECT_EQ(feed(library_, 0, ramp(1000, 9)), CR_MORE_DATA);
    // A count beyond what the position can hold still ends the job.
    const auto rest = ramp(1756, 0);
    // After 1000 samples stored, the job needs 1756 more, so only the first 1756 values behind
    // this pointer are read, whatever the count says.
    TChannelData huge{0, std::numeric_limits<int32_t>::max(), rest.data()};
    EXPECT_EQ(library_.MainCtrl(CM_DATA, &huge), CR_OK);
    ASSERT_TRUE(host_.waitForResults(1));
    EXPECT_EQ(host_.results[0].Shift, 9) << "the idle channel stored nothing";
}

TEST_F(ChannelJobs, AResetDuringTheAnalysisPostsNothing) {
    setUp({0});
    gate_.close();
    ASSERT_EQ(start(task(0, 1, 250, kRate)), CR_OK);
    ASSERT_EQ(feed(library_, 0, ramp(2756, 0)), CR_OK);
    ASSERT_TRUE(gate_.waitEntered(1));
    // A second reset of the same channel is accepted as well.
    EXPECT_EQ(reset(0), CR_OK);
    EXPECT_EQ(reset(0), CR_OK);
    gate_.open();
    host_.settle();
    // The reset job's analysis finished once the gate opened, but its result was never posted.
    EXPECT_TRUE(host_.results.empty());
    ASSERT_EQ(start(task(0, 2, 250, kRate)), CR_OK);
    ASSERT_EQ(feed(library_, 0, ramp(2756, 0)), CR_OK);
    ASSERT_TRUE(host_.waitForResults(1));
    EXPECT_EQ(host_.results[0].Tag, 2);
}

TEST_F(ChannelJobs, SamplesOfferedWhileAJobIsQueuedAreKeptForIt) {
    dropAJobDuringItsAnalysis();
    // The dropped analysis still runs: the new job waits, and its samples with it.
    ASSERT_EQ(start(task(0, 2, 250, kRate)), CR_OK);
    // Only a job that is waiting for the busy worker is replaced; a running job answers BUSY, as
    // in the earlier test.
    EXPECT_EQ(start(task(0, 3, 250, kRate)), CR_OK) << "queued, not running: replaced";
    EXPECT_EQ(feed(library_, 0, ramp(1000, 300)), CR_MORE_DATA);
    EXPECT_EQ(feed(library_, 0, ramp(1000, 300)), CR_MORE_DATA);
    // 3000 samples reach 2756 while the worker is still held. Speed 2756 below shows that the
    // surplus was not kept.
    EXPECT_EQ(feed(library_, 0, ramp(1000, 300)), CR_OK);
    gate_.open();
    ASSERT_TRUE(host_.waitForResults(1));
    host_.settle();
    ASSERT_EQ(host_.results.size(), 1u);
    EXPECT_EQ(host_.results[0].Tag, 3);
    EXPECT_EQ(host_.results[0].Speed, 2756);
    EXPECT_EQ(host_.results[0].Shift, 300);
}

TEST_F(ChannelJobs, AStartThatReplacesAQueuedJobDropsTheSamplesStagedForIt) {
    dropAJobDuringItsAnalysis();
    ASSERT_EQ(start(task(0, 2, 250, kRate)), CR_OK);
    EXPECT_EQ(feed(library_, 0, ramp(2000, 200)), CR_MORE_DATA);
    // Replacing job 2 drops its 2000 staged samples with it. Shift 400 rather than 200 proves
    // this, and so does the need for 756 more after 2000.
    ASSERT_EQ(start(task(0, 3, 250, kRate)), CR_OK);
    EXPECT_EQ(feed(library_, 0, ramp(2000, 400)), CR_MORE_DATA);
    gate_.open();
    // The gate is open, so job 3 now runs and completes with these 756 samples, 2000 + 756 = 2756.
    EXPECT_EQ(feed(library_, 0, ramp(756, 0)), CR_OK);
    ASSERT_TRUE(host_.waitForResults(1));
    EXPECT_EQ(host_.results[0].Tag, 3);
    EXPECT_EQ(host_.results[0].Shift, 400);
}

TEST_F(ChannelJobs, AResetDropsAQueuedJobAndTheChannelFallsIdle) {
    dropAJobDuringItsAnalysis();
    ASSERT_EQ(start(task(0, 2, 250, kRate)), CR_OK);
    // The queued job already holds all its samples, yet the reset below still drops it.
    EXPECT_EQ(feed(library_, 0, ramp(2756, 0)), CR_OK);
    ASSERT_EQ(reset(0), CR_OK);
    gate_.open();
    host_.settle();
    EXPECT_TRUE(host_.results.empty());
    ASSERT_EQ(start(task(0, 3, 250, kRate)), CR_OK);
    EXPECT_EQ(feed(library_, 0, ramp(2756, 0)), CR_OK);
    ASSERT_TRUE(host_.waitForResults(1));
    EXPECT_EQ(host_.results[0].Tag, 3);
}

TEST_F(ChannelJobs, AStartAfterAResetOfAJobStillWaitingForSamplesRunsAtOnce) {
    setUp({0});
    ASSERT_EQ(start(task(0, 1, 250, kRate)), CR_OK);
    ASSERT_EQ(feed(library_, 0, ramp(100, 0)), CR_MORE_DATA);
    ASSERT_EQ(reset(0), CR_OK);
    // After the reset, the channel is idle: it answers OK and keeps nothing, so job 2 can start
    // without waiting.
    EXPECT_EQ(feed(library_, 0, ramp(100, 0)), CR_OK) << "a reset job stores nothing";
    ASSERT_EQ(start(task(0, 2, 250, kRate)), CR_OK);
    EXPECT_EQ(feed(library_, 0, ramp(2756, 50)), CR_OK);
    ASSERT_TRUE(host_.waitForResults(1));
    EXPECT_EQ(host_.results[0].Tag, 2);
    EXPECT_EQ(host_.results[0].Shift, 50);
}

class FailingAnalysis : public ChannelJobs {
protected:
    FailingAnalysis()
        : ChannelJobs([](const JobSamples&, TRecognResult&) { throw std::runtime_error("x"); }) {}
};

TEST_F(FailingAnalysis, AChannelWhoseThreadFailedIsRefusedUntilSetUpAnew) {
    setUp({0});
    ASSERT_EQ(start(task(0, 1, 250, kRate)), CR_OK);
    ASSERT_EQ(feed(library_, 0, ramp(2756, 0)), CR_OK);
    EXPECT_TRUE(
        testing::eventually([&] { return feed(library_, 0, ramp(1, 0)) == CR_BAD_CHANNEL; }));
    auto job = task(0, 2, 250, kRate);
    EXPECT_EQ(library_.MainCtrl(CM_RECOGNITION, &job), CR_BAD_CHANNEL);
    // A new set-up gives the channel a new worker thread and it takes jobs again.
    setUp({0});
    EXPECT_EQ(start(task(0, 3, 250, kRate)), CR_OK);
}

// The watchdog's box, seen by the interceptor: no Qt application runs here.
class Watchdog : public ChannelJobs {
protected:
    // Replaces the clock and answers every message box itself, so a box never blocks the test. The
    // destructor undoes both.
    Watchdog() {
        platform::setClock(&clock_);
        ui::setMessageBoxInterceptor([this](const ui::MessageBoxRequest& request) {
            boxes_.push_back(request);
            return ui::IDOK;
        });
    }
    ~Watchdog() override {
        ui::setMessageBoxInterceptor({});
        platform::setClock(nullptr);
    }
    void advance(uint64_t ms) {
        clock_.advance(ms);
        // Settling after each clock step lets the watchdog act on the new time before the test
        // checks for boxes.
        host_.settle();
    }
    // A queued job stages what it is offered and wants more; a running one that was
    // offered nothing answers that it takes none.
    void waitRunning() {
        // Polls with empty feeds until the newly started job is the running one.
        ASSERT_TRUE(testing::eventually([&] { return feed(library_, 0, {}) == CR_OK; }));
    }

    platform::FakeClock clock_;
    std::vector<ui::MessageBoxRequest> boxes_;
};

TEST_F(Watchdog, AStalledJobRaisesOneBoxAfterSixSeconds) {
    setUp({0});
    // Jobs 1 and 2 are reset, and job 3 runs; a 1999 ms job needs 22039 samples, so it can never
    // finish here.
    ASSERT_EQ(start(task(0, 1, 1999, kRate)), CR_OK);
    ASSERT_EQ(reset(0), CR_OK);
    ASSERT_EQ(start(task(0, 2, 1999, kRate)), CR_OK);
    waitRunning();
    ASSERT_EQ(reset(0), CR_OK);
    ASSERT_EQ(start(task(0, 3, 1999, kRate)), CR_OK);
    waitRunning();
    // 1024 + 2048 + 1024 = 4096 samples stored, the index the box reports.
    ASSERT_EQ(feed(library_, 0, ramp(1024, 0)), CR_MORE_DATA);
    ASSERT_EQ(feed(library_, 0, ramp(2048, 0)), CR_MORE_DATA);
    ASSERT_EQ(feed(library_, 0, ramp(1024, 0)), CR_MORE_DATA);
    // 5999 ms without a result raises nothing. The first box comes at the 6000 ms mark.
    advance(5999);
    EXPECT_TRUE(boxes_.empty());
    advance(1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "Error");
    EXPECT_EQ(boxes_[0].flags & 0xF0, ui::MB_ICONSTOP);
    EXPECT_EQ(boxes_[0].text.toStdString(), "Канал №1 не отвечает.\n b=0, a=3 index=4096");
    // Another 12000 ms of stall raises no second box for the same job.
    advance(12000);
    EXPECT_EQ(boxes_.size(), 1u) << "the box is raised once";
}

TEST_F(Watchdog, AJobThatEndedOrWasResetRaisesNoBox) {
    setUp({0, 0});
    ASSERT_EQ(start(task(0, 1, 250, kRate)), CR_OK);
    ASSERT_EQ(feed(library_, 0, ramp(2756, 0)), CR_OK);
    ASSERT_TRUE(host_.waitForResults(1));
    ASSERT_EQ(start(task(1, 2, 250, kRate)), CR_OK);
    ASSERT_EQ(reset(1), CR_OK);
    // 7000 ms is past the 6000 ms mark: a job that posted a result and one that was reset are both
    // out of the watchdog's reach.
    advance(7000);
    EXPECT_TRUE(boxes_.empty());
}

} // namespace
} // namespace recognition
