#include "recognition/tests/recognition_test_support.h"

#include "platform/core/library.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace recognition {
namespace {

using MainCtrlProc = int32_t (*)(int32_t command, void* param);

// The library as a host has it: loaded by its Windows name, its reference files and
// window position in the current directory.
TEST(Ondrel0Library, AJobRunsThroughTheLoadedLibrary) {
    platform::testing::ScratchFolder folder;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    testing::RecordingHost host;

    platform::ModuleHandle ondrel = platform::loadLibrary("Ondrel0.dll");
    ASSERT_TRUE(ondrel) << platform::loaderMessage();
    const auto mainCtrl = platform::getProcAddress<MainCtrlProc>(ondrel, "MainCtrl");
    ASSERT_NE(mainCtrl, nullptr);

    TClassNameList names{};
    auto block = testing::setupBlock(host.window(), 8000, {0}, &names);
    ASSERT_EQ(mainCtrl(CM_INIT, block.data()), CR_OK);
    auto job = testing::task(0, 5, 250, 8000);
    ASSERT_EQ(mainCtrl(CM_RECOGNITION, &job), CR_OK);
    EXPECT_EQ(mainCtrl(CM_RECOGNITION, &job), CR_BUSY);
    EXPECT_EQ(job.ClassMask, 0) << "no class is loaded";
    const auto samples = testing::ramp(1000, 0);
    TChannelData data{0, 1000, samples.data()};
    EXPECT_EQ(mainCtrl(CM_DATA, &data), CR_MORE_DATA);
    EXPECT_EQ(mainCtrl(CM_DATA, &data), CR_OK);
    ASSERT_TRUE(host.waitForResults(1));
    EXPECT_EQ(host.wParams[0], 0u);
    EXPECT_EQ(host.results[0].Tag, 5);
    EXPECT_EQ(mainCtrl(CM_RECOGNITION, &job), CR_OK);
    EXPECT_EQ(mainCtrl(CM_UNINIT, nullptr), CR_OK);
    EXPECT_EQ(mainCtrl(CM_DATA, &data), CR_BAD_CHANNEL);
    EXPECT_TRUE(std::filesystem::exists(folder / "DBG_Pose.ini"));
    EXPECT_TRUE(platform::freeLibrary(ondrel));
    std::filesystem::current_path(previous);
}

TEST(Ondrel0Library, UnloadingWithAJobRunningStopsItsThreadFirst) {
    platform::testing::ScratchFolder folder;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    testing::RecordingHost host;
    platform::ModuleHandle ondrel = platform::loadLibrary("Ondrel0.dll");
    ASSERT_TRUE(ondrel) << platform::loaderMessage();
    const auto mainCtrl = platform::getProcAddress<MainCtrlProc>(ondrel, "MainCtrl");
    auto block = testing::setupBlock(host.window(), 8000, {0, 0});
    ASSERT_EQ(mainCtrl(CM_INIT, block.data()), CR_OK);
    auto job = testing::task(1, 5, 1999, 8000);
    ASSERT_EQ(mainCtrl(CM_RECOGNITION, &job), CR_OK);
    EXPECT_TRUE(platform::freeLibrary(ondrel));
    host.settle();
    EXPECT_TRUE(host.results.empty());
    std::filesystem::current_path(previous);
}

} // namespace
} // namespace recognition
