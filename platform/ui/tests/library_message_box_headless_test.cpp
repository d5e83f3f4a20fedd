/*
 * Covers libraryMessageBox in a process that has no QCoreApplication. With an interceptor set, a
 * call from a worker thread reaches it with no owner and with \r\n turned into \n, and the caller
 * gets IDOK whatever the interceptor returns. With no interceptor, the box becomes one line on
 * standard error.
 */
#include "platform/ui/library_message_box.h"
#include "platform/ui/message_box.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

// A program without Qt's application object, as a host that only loads a library.
namespace ui {
namespace {

TEST(LibraryMessageBoxWithoutApplication, GoesToTheInterceptorFromAnyThreadAndAnswersOk) {
    // Every check below depends on this: if another test in the same binary had created an
    // application, the call would take a different path.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    std::vector<MessageBoxRequest> boxes;
    setMessageBoxInterceptor([&](const MessageBoxRequest& request) {
        boxes.push_back(request);
        return IDCANCEL;
    });
    int answer = 0;
    std::thread worker(
        [&] { answer = libraryMessageBox(7, "Line\r\nnext", "DU-1", MB_OKCANCEL | MB_ICONERROR); });
    worker.join();
    setMessageBoxInterceptor({});
    EXPECT_EQ(answer, IDOK);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].text, "Line\nnext");
    EXPECT_EQ(boxes[0].caption, "DU-1");
    EXPECT_EQ(boxes[0].flags, MB_OKCANCEL | MB_ICONERROR);
}

TEST(LibraryMessageBoxWithoutApplication, WithoutInterceptorWritesOneLineToStandardError) {
    ::testing::internal::CaptureStderr();
    // With no caption, the line still starts with Error:. The \r\n becomes one space, which leaves
    // two spaces before b=0.
    EXPECT_EQ(libraryMessageBox(0, "Канал №1 не отвечает.\r\n b=0", QString(), MB_ICONERROR), IDOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Канал №1 не отвечает.  b=0\n");
}

} // namespace
} // namespace ui
