/*
 * Tests of the application object against Qt's loop and the core's windows. Each test makes an
 * ApplicationScope, so message boxes are recorded in its boxes list and not shown, usually gives
 * the application a main form, and drives Run through runUntilClosed. Core windows made with
 * CoreWindow receive messages posted to them, some from another thread. Their procedures close the
 * main form, throw or count timer ticks, which steers the loop and records what reached them.
 */
#include "platform/core/message_loop.h"
#include "platform/core/window.h"
#include "platform/ui/exception_guard.h"
#include "platform/ui/exceptions.h"

#include "platform/ui/testing/ui_test_support.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <thread>

namespace ui {
namespace {

// Numbers above WM_USER are the range left to programs; each procedure below checks for this
// number before it acts.
constexpr uint32_t kPing = platform::WM_USER + 7;
// Far beyond any honest wait for the core's timers.
constexpr int kWatchdogMs = 60000;

// A window of the core on the GUI thread, with a procedure of the test's choosing.
class CoreWindow {
public:
    // The core window is created at once and destroyed in the destructor; copying is deleted, so
    // each handle is destroyed exactly once.
    explicit CoreWindow(platform::WindowProcedure procedure)
        : handle_(platform::createWindow(std::move(procedure))) {}
    ~CoreWindow() { platform::destroyWindow(handle_); }
    CoreWindow(const CoreWindow&) = delete;
    CoreWindow& operator=(const CoreWindow&) = delete;
    uint32_t handle() const { return handle_; }

private:
    uint32_t handle_;
};

// Qt's own boxes and dialogs among the program's Russian windows speak Russian, and only while
// the application object lives.
TEST(Application, QtsStandardButtonsAndDialogsSpeakRussian) {
    // A fresh box is built on each call, so the button text is read under whatever translation is
    // installed at that moment.
    const auto cancelText = [] {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        return box.button(QMessageBox::Cancel)->text();
    };
    {
        ApplicationScope application;
        EXPECT_EQ(cancelText(), QStringLiteral("Отмена"));
        EXPECT_EQ(QFileDialog::tr("Save As"), QStringLiteral("Сохранить как"));
    }
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
}

TEST(Application, AMessagePostedFromAnotherThreadReachesItsWindowWhileQtsLoopRuns) {
    ApplicationScope application;
    Form mainForm(&*application);
    application->SetMainForm(&mainForm);
    std::vector<intptr_t> received;
    CoreWindow window([&](uint32_t, uint32_t message, uintptr_t, intptr_t lParam) {
        if (message == kPing) {
            received.push_back(lParam);
            // The second ping closes the main form, which ends Run, so the loop stops only after
            // both posts have arrived.
            if (received.size() == 2) {
                mainForm.Close();
            }
        }
        return 0;
    });
    // The zero timer fires from within Run, so posting starts only once the loop is running; the
    // detached thread copies the handle by value and never touches the CoreWindow object.
    QTimer::singleShot(0, [&] {
        std::thread([handle = window.handle()] {
            platform::postMessage(handle, kPing, 0, 1);
            platform::postMessage(handle, kPing, 0, 2);
        }).detach();
    });
    // A close of the main form ends Run with 0, and both pings must arrive in the order they were
    // posted.
    EXPECT_EQ(runUntilClosed(*application), 0);
    EXPECT_EQ(received, (std::vector<intptr_t>{1, 2}));
}

TEST(Application, OnlyTheMainFormsCloseEndsTheLoopAndACoreQuitEndsItWithItsCode) {
    ApplicationScope application;
    Form mainForm(&*application);
    Form other(&*application);
    application->SetMainForm(&mainForm);
    bool stillRunningAfterOtherClosed = false;
    QTimer::singleShot(0, [&] {
        other.Show();
        other.Close();
        // A box of its own neither: it comes and goes.
        messageBoxNoWait(nullptr, "note", "caption", MB_OK);
        // Fifty milliseconds after other closes and the box comes and goes, Terminated must still
        // report false; only then does a core quit with code 7 end the loop, and Run returns that
        // code.
        QTimer::singleShot(50, [&] {
            stillRunningAfterOtherClosed = !application->Terminated();
            platform::postQuitMessage(7);
        });
    });
    EXPECT_EQ(runUntilClosed(*application), 7);
    EXPECT_TRUE(stillRunningAfterOtherClosed);
    // The quit ends the loop without closing the main form, while the form closed earlier stays
    // hidden.
    EXPECT_TRUE(mainForm.Visible());
    EXPECT_FALSE(other.Visible());
}

TEST(Application, AnExceptionThatReachesTheLoopIsShownInABoxAndTheLoopGoesOn) {
    ApplicationScope application;
    application->SetTitle("Post");
    Form mainForm(&*application);
    application->SetMainForm(&mainForm);
    CoreWindow window([&](uint32_t, uint32_t message, uintptr_t wParam, intptr_t) -> intptr_t {
        if (message == kPing && wParam == 1) {
            throw Exception("Frequency out of range");
        }
        if (message == kPing && wParam == 2) {
            throw std::runtime_error("bad (value)");
        }
        if (message == kPing && wParam == 3) {
            mainForm.Close();
        }
        return 0;
    });
    // All three messages are queued before Run and arrive in order inside its loop: two throws,
    // then the close. Reaching the close shows that the loop went on after both exceptions.
    for (uintptr_t step = 1; step <= 3; ++step) {
        platform::postMessage(window.handle(), kPing, step, 0);
    }
    EXPECT_EQ(runUntilClosed(*application), 0);
    ASSERT_EQ(application.boxes.size(), 2u);
    // The Exception's text gains a full stop, the caption is the application's title and the flags
    // add a stop icon to OK.
    EXPECT_EQ(application.boxes[0].text, "Frequency out of range.");
    EXPECT_EQ(application.boxes[0].caption, "Post");
    EXPECT_EQ(application.boxes[0].flags, MB_OK | MB_ICONSTOP);
    // A sentence that ends in a bracket is left as it is.
    EXPECT_EQ(application.boxes[1].text, "bad (value)");
}

TEST(Application, ATerminateBeforeTheLoopEndsRunAtOnceAndSparesLaterLoops) {
    ApplicationScope application;
    Form mainForm(&*application);
    application->SetMainForm(&mainForm);
    // Closing the main form before Run makes Run return 0 without waiting.
    mainForm.Close();
    EXPECT_EQ(application->Run(), 0);
    // A box or modal form after the end still waits for its answer.
    QEventLoop loop;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        loop.quit();
    });
    EXPECT_EQ(loop.exec(), 0);
    EXPECT_TRUE(ran);
}

TEST(Application, OnExceptionReplacesTheBox) {
    ApplicationScope application;
    std::string reported;
    // The handler gets the exception as an exception_ptr and rethrows it to read its message.
    application->OnException = [&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& exception) {
            reported = exception.what();
        }
    };
    // guarded runs the lambda and hands what it throws to OnException; the empty boxes list shows
    // that no box was opened as well.
    guarded([] { throw Exception("lost"); });
    EXPECT_EQ(reported, "lost");
    EXPECT_TRUE(application.boxes.empty());
}

TEST(Application, ProcessMessagesRunsDueWindowTimersOfTheCore) {
    ApplicationScope application;
    int ticks = 0;
    CoreWindow window([&](uint32_t, uint32_t message, uintptr_t number, intptr_t) {
        // Only WM_TIMER for timer number 5 counts, so other messages to the window add nothing.
        ticks += message == platform::WM_TIMER && number == 5 ? 1 : 0;
        return 0;
    });
    ASSERT_TRUE(platform::setWindowTimer(window.handle(), 5, 10));
    // Each turn of the wait calls ProcessMessages, which must deliver the due timer; two ticks
    // show that it fires again and again, not just once.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            application->ProcessMessages();
            return ticks >= 2;
        },
        kWatchdogMs));
    // The timer is stopped before the window is destroyed at the end of the scope.
    platform::killWindowTimer(window.handle(), 5);
}

} // namespace
} // namespace ui
