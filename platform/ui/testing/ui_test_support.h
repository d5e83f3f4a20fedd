#pragma once

#include "platform/ui/application.h"
#include "platform/ui/fake_timer_service.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_loops.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Fixtures shared by the tests of controls, forms and the application object.
namespace ui {

// The application object for one test, with message boxes and beeps recorded instead
// of shown and sounded. onBox, when set, runs while a box is open, before its answer.
class ApplicationScope {
public:
    ApplicationScope() {
        setMessageBoxInterceptor([this](const MessageBoxRequest& request) {
            boxes.push_back(request);
            if (onBox) {
                onBox(request);
            }
            return answer;
        });
        setBeepInterceptor([this] { ++beeps; });
    }
    ~ApplicationScope() {
        setMessageBoxInterceptor({});
        setBeepInterceptor({});
    }
    ApplicationScope(const ApplicationScope&) = delete;
    ApplicationScope& operator=(const ApplicationScope&) = delete;

    Application& operator*() { return application; }
    Application* operator->() { return &application; }

    Application application;
    std::vector<MessageBoxRequest> boxes;
    int answer = IDOK;
    int beeps = 0;
    std::function<void(const MessageBoxRequest& request)> onBox;
};

// A fake timer service in force for the life of the object.
class FakeTimersScope {
public:
    FakeTimersScope() { setTimerService(&timers); }
    ~FakeTimersScope() { setTimerService(nullptr); }
    FakeTimersScope(const FakeTimersScope&) = delete;
    FakeTimersScope& operator=(const FakeTimersScope&) = delete;

    FakeTimerService timers;
};

// Runs Qt's loop until the condition holds, without the pauses of QTest's waits (a
// socket reads only so much at each turn of the loop); false after timeoutMs, which only
// a broken run reaches.
inline bool spinUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents();
    }
    return true;
}

// Runs the application's loop as the program does, until the main form's close or a quit ends
// it. A loop still running after timeoutMs (a close held back that never runs) fails the test
// with what was still open, and is ended with the code 99 so that the test goes on to its
// checks; the timer goes with the run, so that it cannot fire in a later test.
inline int runUntilClosed(Application& application, int timeoutMs = 5000) {
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the loop did not end within " << timeoutMs
                      << " ms: the main form's close never ran (" << openMessageBoxes()
                      << " boxes waiting, " << openModalLoops() << " modal loops running)";
        application.Terminate(99);
    });
    deadline.start(timeoutMs);
    return application.Run();
}

// A form shown on the offscreen screen, ready for input through its window.
inline std::unique_ptr<Form> shownForm(int clientWidth = 300, int clientHeight = 200) {
    auto form = std::make_unique<Form>(nullptr);
    form->SetBounds(10, 10, clientWidth + Form::kFrameWidth, clientHeight + Form::kFrameHeight);
    form->Show();
    form->activateWindow();
    (void)QTest::qWaitForWindowExposed(form.get());
    return form;
}

} // namespace ui
