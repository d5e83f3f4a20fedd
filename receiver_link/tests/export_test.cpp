#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/receiver_codes.h"
#include "platform/core/library.h"
#include "receiver_link/tests/log_reader.h"

namespace usbpellor::testing {

// The workstation loads the library by its Windows name from the program folder;
// the load opens the log in the current directory.
TEST(LinkExport, LoadingByTheWindowsNameOpensTheLogAndTheEntryPointAnswers) {
    std::string folder = (std::filesystem::temp_directory_path() / "link-export-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);

    // Never freed: unloading releases nothing, so the state stays with the process.
    const auto library = platform::loadLibrary("USBPellorM1.dll");
    std::filesystem::current_path(previous);
    ASSERT_TRUE(library) << platform::loaderMessage();
    const auto control = platform::getProcAddress<TKM1Control>(library, plrm1::kRpu8NControlName);
    ASSERT_NE(control, nullptr);

    EXPECT_EQ(control(0, 40, nullptr), RpuResult::NoSuchCommand);
    EXPECT_EQ(control(0, RpuCommand::RpuUninit, nullptr), RpuResult::IoThreadNotRunning);
    const auto log = std::filesystem::path(folder) / "PellorLog.log";
    EXPECT_EQ(logHeaders(log), 1u);
    EXPECT_EQ(logEntries(log), (std::vector<std::string>{"Ошибка закрытия потока hThOpCl"}));
    std::filesystem::remove_all(folder);
}

} // namespace usbpellor::testing
