#include "platform/ui/common_dialogs.h"
#include "platform/ui/modal_loops.h"
#include "platform/ui/testing/ui_test_support.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
namespace {

std::string answerName(int answer) {
    switch (answer) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    default:
        return std::to_string(answer);
    }
}

// A hidden main form whose close is written down in the order of events.
class MainFormClose : public ::testing::Test {
protected:
    MainFormClose() : mainForm(&*application) {
        application->SetMainForm(&mainForm);
        application->SetShowMainForm(false);
        mainForm.OnClose = [this](Control*, CloseAction&) { events.push_back("closed"); };
        // What the operator would answer, were he there to.
        application.answer = IDYES;
    }

    // What a handler does: opens a box that waits, and goes on with its answer.
    void handlerWithBox(uint32_t buttons = MB_YESNOCANCEL) {
        events.push_back("box");
        const int answer = messageBox(nullptr, "Сохранить список?", "Scan", buttons);
        events.push_back("answered " + answerName(answer));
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
    EXPECT_EQ(runUntilClosed(*application), 0);
    EXPECT_FALSE(shownWhileRunning);
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
}

TEST_F(MainFormClose, ACloseWhileABoxWaitsEndsItAsCancelAndRunsAfterTheHandlerHasGoneOn) {
    // A timer firing inside the box's own loop asks for the close.
    application.onBox = [&](const MessageBoxRequest&) {
        mainForm.Close();
        QCoreApplication::processEvents();
        events.push_back(application->Terminated() ? "ended in box" : "still running");
    };
    QTimer::singleShot(0, [&] { handlerWithBox(); });
    EXPECT_EQ(runUntilClosed(*application), 0);
    EXPECT_EQ(events,
              (std::vector<std::string>{"box", "still running", "answered Cancel", "closed"}));
    EXPECT_EQ(openMessageBoxes(), 0);
}

TEST_F(MainFormClose, ABoxThatWaitsForNothingHoldsNoCloseBack) {
    QTimer::singleShot(0, [&] {
        messageBoxNoWait(nullptr, "Результат тестирования", "Self Test Result :", MB_SYSTEMMODAL);
        mainForm.Close();
        events.push_back("after close");
    });
    EXPECT_EQ(runUntilClosed(*application), 0);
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
    EXPECT_EQ(runUntilClosed(*application), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
}

INSTANTIATE_TEST_SUITE_P(TermIntHup, SignalClose, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

// A logout's SIGTERM while a box waits: nobody will answer it. The box ends as its Cancel, or
// its No where it has none, and the program closes once the handler has gone on.
struct BoxAtSignal {
    uint32_t buttons;
    const char* answer;
};

class SignalWhileABoxWaits : public MainFormClose,
                             public ::testing::WithParamInterface<BoxAtSignal> {};

TEST_P(SignalWhileABoxWaits, EndsItAsItsCancelThenCloses) {
    application->CloseMainFormOnSignals();
    application.onBox = [&](const MessageBoxRequest&) {
        std::raise(SIGTERM);
        QCoreApplication::processEvents();
    };
    QTimer::singleShot(0, [&] { handlerWithBox(GetParam().buttons); });
    EXPECT_EQ(runUntilClosed(*application), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"box", std::string("answered ") + GetParam().answer,
                                                "closed"}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, SignalWhileABoxWaits,
                         ::testing::Values(BoxAtSignal{MB_YESNOCANCEL, "Cancel"},
                                           BoxAtSignal{MB_OKCANCEL, "Cancel"},
                                           BoxAtSignal{MB_YESNO, "No"}, BoxAtSignal{MB_OK, "OK"}));

// The same with a box on the screen, whose own loop the signal has to end.
TEST_F(MainFormClose, ASignalEndsABoxOnTheScreen) {
    application->CloseMainFormOnSignals();
    setMessageBoxInterceptor({});
    QTimer::singleShot(0, [&] {
        // Fires inside the box's loop.
        QTimer::singleShot(0, [&] {
            events.push_back(QApplication::activeModalWidget() != nullptr ? "shown" : "not shown");
            std::raise(SIGTERM);
        });
        handlerWithBox(MB_YESNO | MB_ICONQUESTION);
    });
    EXPECT_EQ(runUntilClosed(*application), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"box", "shown", "answered No", "closed"}));
}

// A close asked for while a modal window or dialog runs, by the main form's Close (Alt+F4, a
// channel's close) or by a signal. The main form's close frees the window that runs the
// loop, as the program's close frees every window: the loop must have ended, as Cancel,
// and its caller gone on, before that.
struct ModalCase {
    const char* name;
    std::function<std::string(Form& owner)> runModal; // what the loop answered
    bool bySignal;
};

class CloseDuringModalLoop : public MainFormClose, public ::testing::WithParamInterface<ModalCase> {
protected:
    CloseDuringModalLoop() {
        mainForm.OnClose = [this](Control*, CloseAction&) {
            events.push_back("closed");
            owner.reset();
        };
    }
    std::unique_ptr<Form> owner = std::make_unique<Form>(nullptr);
};

TEST_P(CloseDuringModalLoop, EndsTheLoopAsCancelThenCloses) {
    if (GetParam().bySignal) {
        application->CloseMainFormOnSignals();
    }
    QTimer::singleShot(0, [&] {
        // Fires inside the modal loop.
        QTimer::singleShot(0, [&] {
            events.push_back(openModalLoops() == 1 ? "close asked" : "no modal loop");
            if (GetParam().bySignal) {
                std::raise(SIGTERM);
            } else {
                mainForm.Close();
            }
        });
        events.push_back(GetParam().runModal(*owner));
    });
    EXPECT_EQ(runUntilClosed(*application), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"close asked", "cancelled", "closed"}));
    EXPECT_EQ(openModalLoops(), 0);
}

std::string modalForm(Form& owner) {
    Form window(&owner);
    window.SetBounds(20, 20, 200, 150);
    return window.ShowModal() == mrCancel ? "cancelled" : "answered";
}

std::string fileDialog(Form& owner, FileDialogKind kind) {
    FileDialogRequest request;
    request.kind = kind;
    request.owner = &owner;
    request.title = QStringLiteral("Список");
    request.filter = QStringLiteral("Scan list (*.dat)|*.dat");
    return runFileDialog(request) ? "answered" : "cancelled";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, CloseDuringModalLoop,
    ::testing::Values(
        ModalCase{"ModalFormByClose", modalForm, false},
        ModalCase{"ModalFormBySignal", modalForm, true},
        ModalCase{"OpenDialogByClose",
                  [](Form& owner) { return fileDialog(owner, FileDialogKind::Open); }, false},
        ModalCase{"SaveDialogBySignal",
                  [](Form& owner) { return fileDialog(owner, FileDialogKind::Save); }, true},
        ModalCase{"FolderDialogByClose",
                  [](Form& owner) { return fileDialog(owner, FileDialogKind::Folder); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A box over a modal window ends first, then the window under it, both as Cancel.
TEST_F(MainFormClose, ABoxOverAModalWindowEndsBeforeTheWindowUnderIt) {
    application.onBox = [&](const MessageBoxRequest&) {
        mainForm.Close();
        QCoreApplication::processEvents();
        events.push_back(application->Terminated() ? "ended in box" : "still running");
    };
    QTimer::singleShot(0, [&] {
        Form window(nullptr);
        QTimer::singleShot(0, [&] { handlerWithBox(); });
        events.push_back(window.ShowModal() == mrCancel ? "cancelled" : "answered");
    });
    EXPECT_EQ(runUntilClosed(*application), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"box", "still running", "answered Cancel",
                                                "cancelled", "closed"}));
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
