/*
 * With an application running, checks which owner a libraryMessageBox call names and which thread
 * shows the box. A worker's call is carried over to the GUI thread and shown there through the
 * interceptor, and its answer is handed back to the worker. A handle taken from a shown form maps
 * back to that form. A window made by platform::createWindow, or handle 0, gives no owner.
 */
#include "platform/ui/library_message_box.h"
#include "platform/ui/message_box.h"

#include "platform/ui/testing/ui_test_support.h"

#include "platform/core/window.h"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ui {
namespace {

TEST(LibraryMessageBox, AWorkerThreadsBoxIsShownOnTheGuiThreadOwnedByTheControl) {
    auto owner = shownForm();
    std::vector<MessageBoxRequest> boxes;
    std::vector<QThread*> shownOn;
    setMessageBoxInterceptor([&](const MessageBoxRequest& request) {
        boxes.push_back(request);
        shownOn.push_back(QThread::currentThread());
        return IDRETRY;
    });
    // Atomic because the GUI thread polls it while the worker thread writes it.
    std::atomic<int> answer = 0;
    std::thread worker([&, handle = owner->Handle()] {
        answer = libraryMessageBox(handle, "Канал №1 не отвечает.\r\n b=0", "Error",
                                   MB_OK | MB_ICONERROR);
    });
    // The worker waits until the GUI thread has shown its box.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer != 0; }, 5000));
    // Joined only after qWaitFor, which keeps the GUI thread's events running. Joining first would
    // block the very thread that has to show the box.
    worker.join();
    setMessageBoxInterceptor({});

    EXPECT_EQ(answer, IDRETRY);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(shownOn[0], QThread::currentThread());
    EXPECT_EQ(boxes[0].owner, owner.get());
    EXPECT_EQ(boxes[0].text, "Канал №1 не отвечает.\n b=0");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].flags, MB_OK | MB_ICONERROR);
}

TEST(LibraryMessageBox, AWindowThatIsNoControlsLeavesTheBoxWithoutOwner) {
    std::vector<MessageBoxRequest> boxes;
    setMessageBoxInterceptor([&](const MessageBoxRequest& request) {
        boxes.push_back(request);
        return IDOK;
    });
    const uint32_t coreWindow =
        platform::createWindow([](uint32_t, uint32_t, uintptr_t, intptr_t) { return 0; });
    libraryMessageBox(coreWindow, "a", "DU-1", MB_ICONERROR);
    // Handle 0 with a null caption; the recorded caption then becomes Error.
    libraryMessageBox(0, "b", QString(), MB_OK);
    setMessageBoxInterceptor({});
    platform::destroyWindow(coreWindow);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].caption, "DU-1");
    EXPECT_EQ(boxes[1].caption, "Error");
}

} // namespace
} // namespace ui
