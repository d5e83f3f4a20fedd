#include "platform/ui/testing/ui_test_support.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace ui {
namespace {

// Ends a loop that a broken test would leave running; far beyond any honest wait.
constexpr int kCloseWatchdogMs = 60000;

// A hidden main form whose close is written down in the order of events.
class MainFormClose : public ::testing::Test {
protected:
    MainFormClose() : mainForm(&*application) {
        application->SetMainForm(&mainForm);
        application->SetShowMainForm(false);
        mainForm.OnClose = [this](Control*, CloseAction&) { events.push_back("closed"); };
        QTimer::singleShot(kCloseWatchdogMs, [this] { application->Terminate(99); });
    }

    // What a handler does: opens a box that waits, and goes on when it is answered.
    void handlerWithBox() {
        events.push_back("box");
        messageBox(nullptr, "Сохранить список?", "Scan", MB_YESNOCANCEL);
        events.push_back("answered");
    }

    ApplicationScope application;
    Form mainForm;
    std::vector<std::string> events;
};

TEST_F(MainFormClose, AHiddenMainFormStaysHiddenAndItsCloseEndsTheLoop) {
    bool shownWhileRunning = true;
    QTimer::singleShot(0, [&] {
        shownWhileRunning = mainForm.isVisible();
        mainForm.Close();
    });
    EXPECT_EQ(application->Run(), 0);
    EXPECT_FALSE(shownWhileRunning);
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
}

TEST_F(MainFormClose, ACloseWhileABoxWaitsRunsFromTheLoopAfterTheHandlerHasGoneOn) {
    // A timer firing inside the box's own loop asks for the close.
    application.onBox = [&](const MessageBoxRequest&) {
        mainForm.Close();
        QCoreApplication::processEvents();
        events.push_back(application->Terminated() ? "ended in box" : "still running");
    };
    QTimer::singleShot(0, [&] { handlerWithBox(); });
    EXPECT_EQ(application->Run(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"box", "still running", "answered", "closed"}));
    EXPECT_EQ(openMessageBoxes(), 0);
}

TEST_F(MainFormClose, ABoxThatWaitsForNothingHoldsNoCloseBack) {
    QTimer::singleShot(0, [&] {
        messageBoxNoWait(nullptr, "Результат тестирования", "Self Test Result :", MB_SYSTEMMODAL);
        mainForm.Close();
        events.push_back("after close");
    });
    EXPECT_EQ(application->Run(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"closed", "after close"}));
}

TEST_F(MainFormClose, TheMessageHookRestsWhileABoxWaits) {
    auto other = shownForm();
    std::vector<uint32_t> hooked;
    application->OnMessage = [&](platform::Message& message, bool&) {
        hooked.push_back(message.message);
    };
    application.onBox = [&](const MessageBoxRequest&) {
        QTest::keyClick(other->windowHandle(), Qt::Key_F4, Qt::AltModifier);
    };
    messageBox(nullptr, "text", "caption", MB_OK);
    EXPECT_TRUE(hooked.empty());
    QTest::keyClick(other->windowHandle(), Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(hooked.empty());
}

class SignalClose : public MainFormClose, public ::testing::WithParamInterface<int> {};

TEST_P(SignalClose, EndsTheProgramAsItsMainFormsClose) {
    application->CloseMainFormOnSignals();
    QTimer::singleShot(0, [&] { std::raise(GetParam()); });
    EXPECT_EQ(application->Run(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
}

INSTANTIATE_TEST_SUITE_P(TermIntHup, SignalClose, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST_F(MainFormClose, ASignalWhileABoxWaitsClosesOnlyAfterTheBox) {
    application->CloseMainFormOnSignals();
    application.onBox = [&](const MessageBoxRequest&) {
        std::raise(SIGTERM);
        QCoreApplication::processEvents();
        events.push_back(application->Terminated() ? "ended in box" : "still running");
    };
    QTimer::singleShot(0, [&] { handlerWithBox(); });
    EXPECT_EQ(application->Run(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"box", "still running", "answered", "closed"}));
}

TEST(CloseSignals, GiveBackTheDispositionsTheyFound) {
    struct sigaction before = {};
    sigaction(SIGHUP, nullptr, &before);
    {
        ApplicationScope application;
        application->CloseMainFormOnSignals();
        struct sigaction during = {};
        sigaction(SIGHUP, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after = {};
    sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

} // namespace
} // namespace ui
