// The receiver binding while a library's threads post to its window: the fake posting
// from a thread of its own, and the real library against plnsim.
#include "workstation/receivers/plr_m1_core.h"

#include "common/receiver_message.h"
#include "platform/core/cp1251.h"
#include "platform/core/message_loop.h"
#include "platform/core/paths.h"
#include "platform/core/testing/scratch_environment.h"
#include "platform/core/testing/scratch_folder.h"
#include "receiver_link/testing/sim_process.h"
#include "workstation/post/j_debug_wnd.h"
#include "workstation/tests/fake_library_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace workstation {
namespace {

TEST(ReceiverBindingThreads, NotificationsPostedFromTheLibrarysThreadArriveInOrder) {
    testing::FakeLibraryScope fake;
    auto binding = std::make_unique<TPlrM1Core>(nullptr, 1);
    std::vector<intptr_t> received;
    binding->OnGetData = [&](int32_t rpu, int32_t cmd, intptr_t param) {
        EXPECT_EQ(rpu, 0);
        EXPECT_EQ(cmd, EV_DATA);
        received.push_back(param);
    };
    binding->Init();
    constexpr int32_t kPosts = 5000;
    fake.post(0, EV_DATA, 1, kPosts);
    EXPECT_TRUE(platform::runUntil([&] { return received.size() == kPosts; }, 30000));
    EXPECT_EQ(fake.join(), 0);
    for (size_t i = 0; i < received.size(); ++i) {
        ASSERT_EQ(received[i], static_cast<intptr_t>(i + 1));
    }

    // Keep the window's number to post to after the binding has gone, as a library
    // thread that outlives it would.
    binding.reset();
    fake.post(0, EV_DATA, 1, 100);
    EXPECT_EQ(fake.join(), 100);
    platform::runUntil([] { return false; }, 50);
    EXPECT_EQ(received.size(), static_cast<size_t>(kPosts));
}

// The debug window's lines without their time stamps.
std::vector<std::string> debugLines(const TDebugForm& form) {
    std::vector<std::string> lines;
    for (int i = 0; i < form.Memo1->LineCount(); ++i) {
        lines.push_back(form.Memo1->Line(i).mid(15).toStdString());
    }
    return lines;
}

bool holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ReceiverBindingThreads, StartsAndStopsTheRealLibraryAgainstTheSimulator) {
    platform::testing::ScratchFolder folder;
    const platform::testing::ScopedEnvironment devices("PLNDEV_DIR", folder.string());
    // The library writes its log in the current directory.
    const platform::testing::ScopedCurrentDirectory inFolder(folder.path());
    usbpellor::testing::SimProcess sim;
    std::string error;
    ASSERT_TRUE(sim.start(PLNSIM_PROGRAM, folder.path(), {"--receivers", "0"}, {0},
                          folder / "plnsim.log", error))
        << error;

    TDebugForm debug(nullptr);
    auto binding = std::make_unique<TPlrM1Core>(nullptr, 1);
    binding->OnMsgDebug = AddDebugMsg;
    binding->Init();
    const bool connected = platform::runUntil(
        [&] { return holds(debugLines(debug), "wmPellorM1 DeviceConnect = 1, rpu= 0"); }, 30000);
    EXPECT_TRUE(connected) << debug.Memo1->Text().toStdString();
    EXPECT_EQ(debugLines(debug).front(), "KM1 инициализация ОК !");
    binding.reset();

    // Command 0 ends the library's threads and closes its log with this line last.
    const std::string log =
        platform::cp1251ToUtf8(platform::testing::readBytes(folder / "PellorLog.log"));
    const std::string closed = "закрытие потока\n";
    ASSERT_GE(log.size(), closed.size());
    EXPECT_EQ(log.substr(log.size() - closed.size()), closed) << log;
    EXPECT_EQ(sim.stop(), 0) << platform::testing::readBytes(folder / "plnsim.log");
}

} // namespace
} // namespace workstation
