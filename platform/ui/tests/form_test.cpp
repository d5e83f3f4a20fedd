/*
 * Tests forms: outer bounds that add a fixed frame to the client area, visibility and window
 * states, flags for staying on top and for caption buttons, and activation. It also covers a
 * caption area that drags a frameless form, closing through OnCloseQuery and OnClose, and modal
 * runs. Modal tests either end the real loop from a zero timer or replace the loop with a runner
 * that records the window and answers a result. The last tests check which window a modal window
 * or box is made transient for.
 */
#include "platform/ui/panel.h"

#include "platform/ui/testing/ui_test_support.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(FormBounds, OuterSizesIncludeANominalFrameAroundTheClientArea) {
    Form form(nullptr);
    // The outer 688 becomes a client width of 682 and 428 becomes 403, so the frame adds 6 across
    // and 25 down, and the Qt widget takes the client size.
    form.SetBounds(100, 50, 688, 428);
    EXPECT_EQ(form.ClientWidth(), 682);
    EXPECT_EQ(form.ClientHeight(), 403);
    EXPECT_EQ(form.size(), QSize(682, 403));
    EXPECT_EQ(form.pos(), QPoint(100, 50));

    // Setting client sizes works back the other way: 509 plus 6 is 515 and 388 plus 25 is 413, and
    // the left stays put.
    form.SetClientWidth(509);
    form.SetClientHeight(388);
    EXPECT_EQ(form.Width(), 515);
    EXPECT_EQ(form.Height(), 413);
    EXPECT_EQ(form.size(), QSize(509, 388));
    EXPECT_EQ(form.Left(), 100);
}

TEST(FormBounds, AWindowMovedOrResizedFromOutsideUpdatesTheOuterBounds) {
    auto form = shownForm(200, 100);
    // A resize through Qt to 300 by 150 reads back as outer 306 by 175; the outer bounds are
    // polled until they follow.
    form->resize(300, 150);
    form->move(40, 60);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Width() == 306 && form->Left() == 40; }));
    EXPECT_EQ(form->Height(), 175);
    EXPECT_EQ(form->Top(), 60);
}

TEST(FormVisibility, AFormIsMadeHiddenAndShowsMinimisesAndRestores) {
    Form form(nullptr);
    EXPECT_FALSE(form.Visible());
    std::vector<std::string> log;
    form.OnShow = [&](Control*) { log.push_back("show"); };
    form.OnHide = [&](Control*) { log.push_back("hide"); };
    // Minimising and restoring change the window state without calling OnShow or OnHide; only Show
    // and Hide call them.
    form.Show();
    EXPECT_TRUE(form.isVisible());
    form.SetWindowState(wsMinimized);
    EXPECT_EQ(form.WindowState(), wsMinimized);
    form.SetWindowState(wsNormal);
    EXPECT_EQ(form.WindowState(), wsNormal);
    form.Hide();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(log, (std::vector<std::string>{"show", "hide"}));
}

TEST(FormVisibility, StayingOnTopKeepsAShownFormShown) {
    auto form = shownForm();
    // Changing window flags hides a Qt widget, so both style changes must show the form again at
    // its former 300 by 200.
    form->SetFormStyle(fsStayOnTop);
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form->isVisible());
    form->SetBorderStyle(bsSingle);
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->size(), QSize(300, 200));
}

TEST(FormActivation, TheActiveFormIsTheOneLastActivated) {
    auto first = shownForm();
    auto second = shownForm();
    int activations = 0;
    first->OnActivate = [&](Control*) { ++activations; };
    // OnActivate runs once for this activation, and the active form follows the one last brought
    // to front.
    first->BringToFront();
    EXPECT_TRUE(QTest::qWaitFor([&] { return activeForm() == first.get(); }));
    EXPECT_TRUE(first->Active());
    EXPECT_EQ(activations, 1);
    second->BringToFront();
    EXPECT_TRUE(QTest::qWaitFor([&] { return activeForm() == second.get(); }));
}

TEST(FormBorder, IconsShapeTheCaptionsButtons) {
    Form form(nullptr);
    form.SetBorderStyle(bsSingle);
    // The close button comes with the system menu, and maximise stays off unless asked for, even
    // on a sizeable border; without the system menu there is no close button.
    form.SetBorderIcons(biSystemMenu | biMinimize);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    form.SetBorderStyle(bsSizeable);
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    form.SetBorderIcons(biMinimize);
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
}

TEST(FormBorder, ASingleBorderWithTheSystemMenuAloneHasOnlyTheCloseButton) {
    Form form(nullptr);
    form.SetBorderStyle(bsSingle);
    // A single border starts with a minimise button; choosing the system menu alone leaves only
    // close, and staying on top keeps it that way.
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    form.SetBorderIcons(biSystemMenu);
    form.SetFormStyle(fsStayOnTop);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

TEST(FormCaptionArea, APressThereDragsTheFormAndItsControlsThereSeeNoPress) {
    ApplicationScope application; // its input filter sees the window's mouse first
    auto form = std::make_unique<Form>(nullptr);
    form->SetBorderStyle(bsNone);
    // Adding the frame sizes gives a 300 by 50 client area, and the caption area covers its left
    // 100 pixels.
    form->SetBounds(10, 10, 300 + Form::kFrameWidth, 50 + Form::kFrameHeight);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->SetCaptionArea(QRect(0, 0, 100, 50));
    Panel inside(form.get());
    inside.SetParent(form.get());
    inside.SetBounds(10, 10, 40, 30);
    inside.Show();
    std::vector<std::string> presses;
    inside.OnMouseDown = [&](Control*, MouseButton, ShiftState, int, int) {
        presses.push_back("inside");
    };
    form->OnMouseDown = [&](Control*, MouseButton, ShiftState, int, int) {
        presses.push_back("form");
    };
    const QPoint start = form->pos();

    // The press at 20,20 is in the caption area and over the inner panel, yet neither the panel
    // nor the form's OnMouseDown sees it; the move by 20,15 drags the form.
    QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(form->windowHandle(), QPoint(40, 35));
    // Where the pointer now is in the moved window: a release elsewhere would be a move.
    QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(form->pos(), start + QPoint(20, 15));
    EXPECT_EQ(form->Left(), start.x() + 20);

    // Right of the area the form is no caption.
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, QPoint(200, 20));
    // A move with no button held after the click leaves the form where it was, and only this press
    // reaches OnMouseDown.
    QTest::mouseMove(form->windowHandle(), QPoint(220, 30));
    EXPECT_EQ(form->pos(), start + QPoint(20, 15));
    EXPECT_EQ(presses, (std::vector<std::string>{"form"}));
}

struct CloseCase {
    CloseAction action;
    bool visibleAfter;
    bool existsAfter;
    bool minimisedAfter;
};

class FormClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(FormClose, TheWindowsCloseButtonDoesWhatOnCloseAsks) {
    // The form is released into a QPointer so that a caFree close, which deletes it, shows as
    // null; in the other cases it is deleted here.
    QPointer<Form> form = shownForm().release();
    form->OnClose = [](Control*, CloseAction& action) { action = GetParam().action; };
    form->close(); // as the window's close button does
    QTest::qWait(0);
    EXPECT_EQ(!form.isNull(), GetParam().existsAfter);
    if (form) {
        EXPECT_EQ(form->Visible(), GetParam().visibleAfter);
        EXPECT_EQ(form->WindowState() == wsMinimized, GetParam().minimisedAfter);
        delete form.data();
    }
}

// caHide hides the form, caNone leaves it shown, caMinimize keeps it shown but minimised, and
// caFree deletes it.
INSTANTIATE_TEST_SUITE_P(Actions, FormClose,
                         ::testing::Values(CloseCase{caHide, false, true, false},
                                           CloseCase{caNone, true, true, false},
                                           CloseCase{caMinimize, true, true, true},
                                           CloseCase{caFree, false, false, false}));

TEST(FormClose, OnCloseQueryMayRefuse) {
    auto form = shownForm();
    bool closeAsked = false;
    form->OnCloseQuery = [](Control*, bool& canClose) { canClose = false; };
    form->OnClose = [&](Control*, CloseAction&) { closeAsked = true; };
    // A refusal in OnCloseQuery stops Close before OnClose is called and leaves the form shown.
    form->Close();
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(closeAsked);
}

TEST(FormModal, ShowModalAnswersTheModalResultThatEndsIt) {
    Form dialog(nullptr);
    // The zero timer fires inside ShowModal's loop; the modal result ends the loop and hides the
    // dialog.
    QTimer::singleShot(0, [&] { dialog.SetModalResult(mrOk); });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_FALSE(dialog.Visible());

    // Closing without a result ends the loop with mrCancel.
    QTimer::singleShot(0, [&] { dialog.Close(); });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

TEST(FormModal, ARunnerAnswersForTheOperatorInTests) {
    Form dialog(nullptr);
    dialog.SetCaption("Scan frequency");
    QString seen;
    // A runner replaces the modal loop: ShowModal hands it the form and returns its answer, and
    // the empty runner brings back the loop.
    setModalRunner([&](Form& form) {
        seen = form.Caption();
        return mrOk;
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    setModalRunner({});
    EXPECT_EQ(seen, "Scan frequency");
    // Under a runner too, the dialog is not left visible.
    EXPECT_FALSE(dialog.Visible());
}

// Under a window manager a modal window or box goes above the window it was opened from only
// when it is transient for it; a window that stays on top would cover it otherwise. The window
// that stays on top wins, whether it is the owner, the active one or neither.
TEST(FormModal, AModalWindowOrBoxOpenedFromAWindowThatStaysOnTopIsTransientForIt) {
    auto normal = shownForm();
    auto onTop = shownForm();
    onTop->SetFormStyle(fsStayOnTop);
    const auto activate = [](Form& form) {
        form.BringToFront();
        return QTest::qWaitFor([&] { return activeForm() == &form; });
    };
    QWindow* transientParent = nullptr;
    setModalRunner([&](Form& form) {
        // The transient parent is read inside the runner, while ShowModal is running.
        transientParent =
            form.windowHandle() != nullptr ? form.windowHandle()->transientParent() : nullptr;
        return mrOk;
    });
    ASSERT_TRUE(activate(*normal));
    Form ownedByTheTopWindow(onTop.get());
    ownedByTheTopWindow.ShowModal();
    // The owner stays on top, so the dialog is transient for it although the other form is active.
    EXPECT_EQ(transientParent, onTop->windowHandle());

    ASSERT_TRUE(activate(*onTop));
    Form ownedByTheOther(normal.get());
    ownedByTheOther.ShowModal();
    setModalRunner({});
    // Here the top window is active and the owner is not, and the top window still wins.
    EXPECT_EQ(transientParent, onTop->windowHandle());

    // A box that blocks the whole program goes above the window that stays on top, though
    // another window is active and the box has no owner.
    ASSERT_TRUE(activate(*normal));
    transientParent = nullptr;
    // The timer fires inside the box's own loop, finds the box as the active modal widget, records
    // its transient parent and closes it, which ends messageBox.
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            transientParent = box->windowHandle()->transientParent();
            box->close();
        }
    });
    messageBox(nullptr, "Загрузить новые список сканирования ?", "Подтверждение",
               MB_YESNOCANCEL | MB_ICONQUESTION | MB_SYSTEMMODAL);
    EXPECT_EQ(transientParent, onTop->windowHandle());
}

// A hidden window is no opener, though it stays on top: the modal window goes above the
// active one, as without a window on top.
TEST(FormModal, AHiddenWindowThatStaysOnTopIsNoOpener) {
    auto normal = shownForm();
    Form hiddenOnTop(nullptr);
    hiddenOnTop.SetFormStyle(fsStayOnTop);
    // winId makes the native window exist without showing it, so the hidden form has a window that
    // stays on top.
    hiddenOnTop.winId();
    normal->BringToFront();
    ASSERT_TRUE(QTest::qWaitFor([&] { return activeForm() == normal.get(); }));
    QWindow* transientParent = nullptr;
    setModalRunner([&](Form& form) {
        transientParent = form.windowHandle()->transientParent();
        return mrOk;
    });
    Form dialog(&hiddenOnTop);
    dialog.ShowModal();
    setModalRunner({});
    // The dialog owned by the hidden form is made transient for the active normal form instead.
    EXPECT_EQ(transientParent, normal->windowHandle());
}

} // namespace
} // namespace ui
