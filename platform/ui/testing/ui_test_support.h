#pragma once

#include "platform/ui/application.h"
#include "platform/ui/fake_timer_service.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QWindow>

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
