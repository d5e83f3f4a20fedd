#include <gtest/gtest.h>
#include <optional>

#include "common/receiver_codes.h"
#include "platform/core/library.h"
#include "platform/core/testing/scratch_environment.h"
#include "receiver_link/tests/log_reader.h"

namespace usbpellor::testing {

// The workstation loads the library by its Windows name from the program folder;
// the load opens the log in the current directory.
TEST(LinkExport, LoadingByTheWindowsNameOpensTheLogAndTheEntryPointAnswers) {
    const platform::testing::ScratchFolder folder("link-export");
    std::optional<platform::testing::ScopedCurrentDirectory> inFolder(std::in_place, folder.path());

    // Never freed: unloading releases nothing, so the state stays with the process.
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
}

} // namespace usbpellor::testing
