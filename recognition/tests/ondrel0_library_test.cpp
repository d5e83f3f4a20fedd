/*
 * Binds the recognition library into the test process and drives its exported control procedure as
 * a host would: set-up, a job, sample blocks, shut-down and unloading. The constructor makes the
 * scratch folder the current directory before binding. The destructor body puts the previous
 * directory back, and it runs before any member is destroyed. Each test first checks that the bind
 * filled mainCtrl.
 */
#include "recognition/tests/recognition_test_support.h"

#include "platform/core/library_binding.h"
#include "recognition/main_ctrl.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace recognition {
namespace {

// The library as a host has it: loaded by its Windows name, its reference files and
// window position in the current directory.
class Ondrel0Library : public ::testing::Test {
protected:
    Ondrel0Library() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder.path());
        ondrel = platform::bindLibrary("Ondrel0.dll", {{kMainCtrlName, mainCtrl}}).module;
    }
    ~Ondrel0Library() override { std::filesystem::current_path(previous_); }

    platform::testing::ScratchFolder folder;
    const std::filesystem::path previous_;
    testing::RecordingHost host;
    platform::ModuleHandle ondrel;
    MainCtrlProc mainCtrl = nullptr;
};

TEST_F(Ondrel0Library, AJobRunsThroughTheLoadedLibrary) {
    ASSERT_NE(mainCtrl, nullptr) << platform::loaderMessage();

    TClassNameList names{};
    auto block = testing::setupBlock(host.window(), 8000, {0}, &names);
    ASSERT_EQ(mainCtrl(CM_INIT, block.data()), CR_OK);
    // 250 ms at 8000 samples per second is a job of 2000 samples, so the first block of 1000 asks
    // for more and the second completes the job.
    auto job = testing::task(0, 5, 250, 8000);
    ASSERT_EQ(mainCtrl(CM_RECOGNITION, &job), CR_OK);
    // A second job on the same channel, while the first still waits for samples, is refused.
    EXPECT_EQ(mainCtrl(CM_RECOGNITION, &job), CR_BUSY);
    EXPECT_EQ(job.ClassMask, 0) << "no class is loaded";
    const auto samples = testing::ramp(1000, 0);
    TChannelData data{0, 1000, samples.data()};
    EXPECT_EQ(mainCtrl(CM_DATA, &data), CR_MORE_DATA);
    EXPECT_EQ(mainCtrl(CM_DATA, &data), CR_OK);
    ASSERT_TRUE(host.waitForResults(1));
    EXPECT_EQ(host.wParams[0], 0u);
    EXPECT_EQ(host.results[0].Tag, 5);
    // Once the result is posted, the channel takes a new job.
    EXPECT_EQ(mainCtrl(CM_RECOGNITION, &job), CR_OK);
    EXPECT_EQ(mainCtrl(CM_UNINIT, nullptr), CR_OK);
    // After CM_UNINIT, channel 0 no longer exists for data.
    EXPECT_EQ(mainCtrl(CM_DATA, &data), CR_BAD_CHANNEL);
    EXPECT_TRUE(std::filesystem::exists(folder / "DBG_Pose.ini"));
    EXPECT_TRUE(platform::freeLibrary(ondrel));
}

TEST_F(Ondrel0Library, UnloadingWithAJobRunningStopsItsThreadFirst) {
    ASSERT_NE(mainCtrl, nullptr) << platform::loaderMessage();
    auto block = testing::setupBlock(host.window(), 8000, {0, 0});
    ASSERT_EQ(mainCtrl(CM_INIT, block.data()), CR_OK);
    // 1999 ms on channel 1 with no samples fed keeps the job running when the library is freed;
    // settle then shows that no result arrives afterwards.
    auto job = testing::task(1, 5, 1999, 8000);
    ASSERT_EQ(mainCtrl(CM_RECOGNITION, &job), CR_OK);
    EXPECT_TRUE(platform::freeLibrary(ondrel));
    host.settle();
    EXPECT_TRUE(host.results.empty());
}

} // namespace
} // namespace recognition
