#include <gtest/gtest.h>
#include <optional>

#include "common/receiver_codes.h"
#include "common/receiver_records.h"
#include "platform/core/library.h"
#include "platform/core/testing/scratch_environment.h"
#include "receiver_link/tests/log_reader.h"

namespace usbpellor::testing {

// The workstation loads the library by its Windows name from the program folder;
// the load opens the log in the current directory.
TEST(LinkExport, LoadingByTheWindowsNameOpensTheLogAndTheEntryPointAnswers) {
    const platform::testing::ScratchFolder folder("link-export");
    std::optional<platform::testing::ScopedCurrentDirectory> inFolder(std::in_place, folder.path());

    const auto library = platform::loadLibrary("USBPellorM1.dll");
    inFolder.reset();
    ASSERT_TRUE(library) << platform::loaderMessage();
    const auto control = platform::getProcAddress<TKM1Control>(library, plrm1::kRpu8NControlName);
    ASSERT_NE(control, nullptr);

    EXPECT_EQ(control(0, 40, nullptr), RpuResult::NoSuchCommand);
    EXPECT_EQ(control(0, RpuCommand::RpuUninit, nullptr), RpuResult::IoThreadNotRunning);
    const auto log = folder / "PellorLog.log";
    EXPECT_EQ(logHeaders(log), 1u);
    EXPECT_EQ(logEntries(log), (std::vector<std::string>{"Ошибка закрытия потока hThOpCl"}));
    EXPECT_TRUE(platform::freeLibrary(library));
}

// Unloading is the library's detach: a caller that forgot command 0 gets it run
// there, so that no thread of the library outlives its code, and the next load
// starts from a fresh state with a log of its own.
TEST(LinkExport, UnloadingSwitchesTheLibraryOffAndTheNextLoadStartsAfresh) {
    const platform::testing::ScratchFolder folder("link-unload");
    const platform::testing::ScopedCurrentDirectory inFolder(folder.path());
    const auto log = folder / "PellorLog.log";

    const auto first = platform::loadLibrary("USBPellorM1.dll");
    ASSERT_TRUE(first) << platform::loaderMessage();
    const auto control = platform::getProcAddress<TKM1Control>(first, plrm1::kRpu8NControlName);
    ASSERT_NE(control, nullptr);
    TRpuInitParam init{0, WM_PLRM1, 0};
    ASSERT_EQ(control(0, RpuCommand::RpuInit, &init), RpuResult::Done);
    ASSERT_TRUE(platform::freeLibrary(first));
    EXPECT_EQ(logEntries(log), (std::vector<std::string>{"Инициализация USB",
                                                         "Поток слежения за приемниками закрыть",
                                                         "закрытие потока"}));

    const auto second = platform::loadLibrary("USBPellorM1.dll");
    ASSERT_TRUE(second) << platform::loaderMessage();
    const auto again = platform::getProcAddress<TKM1Control>(second, plrm1::kRpu8NControlName);
    ASSERT_NE(again, nullptr);
    // The state of the first load would answer 0: its threads had run.
    EXPECT_EQ(again(0, RpuCommand::RpuUninit, nullptr), RpuResult::IoThreadNotRunning);
    EXPECT_TRUE(platform::freeLibrary(second));
    EXPECT_EQ(logHeaders(log), 2u);
}

} // namespace usbpellor::testing
