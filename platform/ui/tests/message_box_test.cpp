/*
 * Exercises the helpers for message boxes, beeps, file dialogs, input queries, screen metrics and
 * key state, mostly through the interceptor each one offers, so a test sees the request and picks
 * the answer. The real-box tests find the visible QMessageBox among the top-level widgets. They
 * press its buttons from a zero-delay timer that fires inside the box's own loop. With no
 * interceptor and SORVENTA_MESSAGE_BOX_LOG set, boxes and beeps go to that file instead of the
 * screen. Each interceptor or override is reset to empty before its test ends.
 */
#include "platform/ui/common_dialogs.h"
#include "platform/ui/input_query.h"
#include "platform/ui/key_state.h"
#include "platform/ui/screen.h"

#include "platform/ui/testing/ui_test_support.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace ui {
namespace {

// Installs, for the fixture's lifetime, an interceptor that records every request and answers
// IDRETRY. The destructor removes it even when an ASSERT ends the test early.
class BoxesRecorded : public ::testing::Test {
protected:
    BoxesRecorded() {
        setMessageBoxInterceptor([this](const MessageBoxRequest& request) {
            boxes_.push_back(request);
            return IDRETRY;
        });
    }
    ~BoxesRecorded() override { setMessageBoxInterceptor({}); }

    std::vector<MessageBoxRequest> boxes_;
};

TEST_F(BoxesRecorded, ABoxIsRecordedAsShownAndAnsweredByTheTest) {
    Form owner(nullptr);
    // Both the lone \r and the \r\n become \n in the recorded text.
    EXPECT_EQ(messageBox(&owner, "Line one\rLine two\r\nLine three", "jFFT.dll",
                         MB_RETRYCANCEL | MB_SYSTEMMODAL),
              IDRETRY);
    // Boxes that do not wait are recorded too, with waits false. A null QString caption becomes
    // Error, while an empty literal caption stays empty.
    messageBoxNoWait(nullptr, "Job not ended", QString(), MB_OK | MB_ICONSTOP);
    messageBoxNoWait(nullptr, "blank caption", "", MB_OK);
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_[0].owner, &owner);
    EXPECT_EQ(boxes_[0].text, "Line one\nLine two\nLine three");
    EXPECT_EQ(boxes_[0].caption, "jFFT.dll");
    EXPECT_EQ(boxes_[0].flags, MB_RETRYCANCEL | MB_SYSTEMMODAL);
    EXPECT_TRUE(boxes_[0].waits);
    EXPECT_EQ(boxes_[1].caption, "Error"); // a null caption
    EXPECT_FALSE(boxes_[1].waits);
    EXPECT_EQ(boxes_[2].caption, "");
}

// Returns the first visible QMessageBox among the top-level widgets, or null if none is visible.
// If several are showing, the one returned depends on the order topLevelWidgets gives.
QMessageBox* shownBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

TEST(RealMessageBoxes, SystemModalBoxesBlockTheApplicationAndStayOnTop) {
    Form owner(nullptr);
    // With an owner, MB_SYSTEMMODAL gives an application-modal box that stays on top. Without that
    // flag, the box is modal only to its window.
    messageBoxNoWait(&owner, "a", "b", MB_OK | MB_SYSTEMMODAL);
    QMessageBox* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // qWait(0) lets pending events run, so the closed box is gone before shownBox looks again.
    box->close();
    QTest::qWait(0);

    messageBoxNoWait(&owner, "a", "b", MB_OK);
    box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    box->close();
    QTest::qWait(0);
}

// Without an owner and without waiting, even MB_SYSTEMMODAL leaves the box non-modal. It still
// stays on top, and openMessageBoxes does not count it.
TEST(RealMessageBoxes, ABoxWithoutOwnerThatWaitsForNothingBlocksNoWindowAndIsNotCounted) {
    messageBoxNoWait(nullptr, "Результат тестирования",
                     "Self Test Result :", MB_OK | MB_SYSTEMMODAL);
    QMessageBox* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(openMessageBoxes(), 0);
    box->close();
    QTest::qWait(0);
}

TEST(RealMessageBoxes, ABoxThatWaitsCountsUntilItIsAnswered) {
    int countWhileOpen = -1;
    // The timer fires inside messageBox's own loop, so it reads the count while the box is open
    // and then answers the box.
    QTimer::singleShot(0, [&] {
        countWhileOpen = openMessageBoxes();
        shownBox()->button(QMessageBox::Ok)->click();
    });
    messageBox(nullptr, "text", "caption", MB_OK);
    EXPECT_EQ(countWhileOpen, 1);
    EXPECT_EQ(openMessageBoxes(), 0);
}

// The answer comes from the clicked button, so No gives IDNO. A lone \r in the text is shown as a
// newline.
TEST(RealMessageBoxes, TheOperatorsButtonIsTheAnswer) {
    QString shownText;
    QTimer::singleShot(0, [&] {
        QMessageBox* box = shownBox();
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()),
                  box->button(QMessageBox::No)); // MB_DEFBUTTON2
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(messageBox(nullptr, "Save\rthe list?", "Scan", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(shownText, "Save\nthe list?");
}

// The variable is set only around the calls and unset before the checks. The file is removed
// first, so only these lines are read back.
TEST(BoxLog, WithoutAnInterceptorBoxesAndBeepsGoToTheNamedFileAndNeverShow) {
    const QString path = QDir::temp().filePath("box_log_test.txt");
    QFile::remove(path);
    qputenv("SORVENTA_MESSAGE_BOX_LOG", path.toUtf8());
    beep();
    // Each box is logged as one tab-separated line: caption, text with line breaks written as \n,
    // and the flags in hex without a prefix. A waiting box gets IDOK when it has no Cancel button.
    const int answer = messageBox(nullptr, "Программа должна\rработать", QString(), 0x2030);
    // MB_YESNOCANCEL is logged as 3, and with no operator the answer is its Cancel.
    const int yesNo = messageBox(nullptr, "Сохранить?", "Scan", MB_YESNOCANCEL);
    messageBoxNoWait(nullptr, "note", "caption", MB_OK);
    // Checked while the log is still in force, to show that no real box was opened.
    const bool shown = shownBox() != nullptr;
    qunsetenv("SORVENTA_MESSAGE_BOX_LOG");

    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(yesNo, IDCANCEL);
    EXPECT_FALSE(shown);
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()), "beep\n"
                                                "box\tError\tПрограмма должна\\nработать\t2030\n"
                                                "box\tScan\tСохранить?\t3\n"
                                                "box\tcaption\tnote\t0\n");
    QFile::remove(path);
}

// The beep interceptor is called once for each beep.
TEST(Beeps, ATestHearsThemThroughItsInterceptor) {
    int beeps = 0;
    setBeepInterceptor([&] { ++beeps; });
    beep();
    beep();
    setBeepInterceptor({});
    EXPECT_EQ(beeps, 2);
}

// A path returned by the interceptor becomes the dialog's answer, and nullopt stands for a
// cancelled dialog.
TEST(FileDialogs, AreAnsweredThroughTheInterceptor) {
    std::vector<FileDialogRequest> seen;
    setFileDialogInterceptor([&](const FileDialogRequest& request) -> std::optional<QString> {
        seen.push_back(request);
        if (request.kind == FileDialogKind::Save) {
            return QStringLiteral("/tmp/list.dat");
        }
        return std::nullopt;
    });
    EXPECT_EQ(runFileDialog({FileDialogKind::Save, nullptr, "Save", "Lists|*.dat", "/tmp", "", ""}),
              QString("/tmp/list.dat"));
    EXPECT_EQ(runFileDialog({FileDialogKind::Folder, nullptr, "Folder", "", "", "", ""}),
              std::nullopt);
    setFileDialogInterceptor({});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].filter, "Lists|*.dat");
    EXPECT_EQ(seen[1].kind, FileDialogKind::Folder);
}

// The default extension is added only to an Open or Save name whose last path part has no dot.
TEST(FileDialogs, AFileChosenWithoutExtensionGetsTheDefaultOne) {
    struct Case {
        FileDialogKind kind;
        QString chosen;
        QString expected;
    };
    // The fourth case gets .lst because its only dot is in the folder name. A Folder answer is
    // never changed.
    const Case cases[] = {
        {FileDialogKind::Save, "/data/scan", "/data/scan.lst"},
        {FileDialogKind::Open, "/data/scan", "/data/scan.lst"},
        {FileDialogKind::Save, "/data/scan.txt", "/data/scan.txt"},
        {FileDialogKind::Save, "/data.old/scan", "/data.old/scan.lst"},
        {FileDialogKind::Folder, "/data/scan", "/data/scan"},
    };
    for (const Case& test : cases) {
        setFileDialogInterceptor([&](const FileDialogRequest&) { return test.chosen; });
        FileDialogRequest request;
        request.kind = test.kind;
        request.defaultExtension = "lst";
        EXPECT_EQ(runFileDialog(request), test.expected) << test.chosen.toStdString();
    }
    // A cancelled dialog stays nullopt; no extension is added to it.
    setFileDialogInterceptor([](const FileDialogRequest&) { return std::nullopt; });
    FileDialogRequest cancelled;
    cancelled.defaultExtension = "lst";
    EXPECT_EQ(runFileDialog(cancelled), std::nullopt);
    setFileDialogInterceptor({});
}

// The interceptor receives the caption, the prompt and the current value. A returned line replaces
// the value and makes the call return true, and nullopt makes it return false.
TEST(InputQuery, TheInterceptorSeesTheBoxAndItsAnswerIsTheLine) {
    std::vector<InputQueryRequest> seen;
    std::optional<QString> answer = QStringLiteral("Морзе 20");
    setInputQueryInterceptor([&](const InputQueryRequest& request) {
        seen.push_back(request);
        return answer;
    });
    QString value = "старое";
    EXPECT_TRUE(inputQuery(nullptr, "Сохранение", "Введите название", value));
    EXPECT_EQ(value, "Морзе 20");
    answer = std::nullopt;
    EXPECT_FALSE(inputQuery(nullptr, "Сохранение", "Введите название", value));
    EXPECT_EQ(value, "Морзе 20"); // a Cancel leaves the value alone
    setInputQueryInterceptor({});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].caption, "Сохранение");
    EXPECT_EQ(seen[0].prompt, "Введите название");
    EXPECT_EQ(seen[0].value, "старое");
    EXPECT_EQ(seen[1].value, "Морзе 20");
}

TEST(InputQuery, ARealBoxAnswersTheTypedLineOnOk) {
    // Fires inside the dialog's modal loop, where the active modal widget is the QInputDialog that
    // inputQuery opened.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setTextValue("Тлг50");
        dialog->accept();
    });
    QString value;
    EXPECT_TRUE(inputQuery(nullptr, "Сохранение", "Введите название", value));
    EXPECT_EQ(value, "Тлг50");
}

// Each description|pattern pair becomes a description with its patterns in brackets, with ;
// between patterns turned into spaces and pairs joined by ;;. A description that already ends in
// its bracketed pattern is kept as it is.
TEST(FileDialogs, FiltersAreWrittenAsQtReadsThem) {
    EXPECT_EQ(qtFileFilter("Bmp file (*.bmp)|*.bmp"), "Bmp file (*.bmp)");
    EXPECT_EQ(qtFileFilter("Lists|*.dat;*.txt|All|*.*"), "Lists (*.dat *.txt);;All (*.*)");
    EXPECT_EQ(qtFileFilter(""), "");
}

// An override replaces the real metrics until setScreenMetrics(std::nullopt) brings them back.
TEST(ScreenMetrics, ATestSetsTheScreenAndGivesItBack) {
    const ScreenMetrics real = screenMetrics();
    EXPECT_GT(real.width, 0);
    setScreenMetrics(ScreenMetrics{1024, 768, 24});
    EXPECT_EQ(screenMetrics(), (ScreenMetrics{1024, 768, 24}));
    setScreenMetrics(std::nullopt);
    EXPECT_EQ(screenMetrics(), real);
}

// Without an override, shiftDown follows the modifiers of the latest key event. Pressing C with no
// modifier therefore clears it, even though Shift was never released.
TEST(KeyStateNow, FollowsTheKeyboardUnlessATestHoldsKeysDown) {
    auto form = shownForm();
    QTest::keyPress(form->windowHandle(), Qt::Key_B, Qt::ShiftModifier);
    EXPECT_TRUE(shiftDown());
    QTest::keyPress(form->windowHandle(), Qt::Key_C);
    EXPECT_FALSE(shiftDown());

    // setKeyState keeps a pointer to this local, so it is reset to nullptr before held goes out of
    // scope.
    FakeKeyState held;
    held.setModifiers(Qt::ShiftModifier | Qt::ControlModifier);
    setKeyState(&held);
    EXPECT_TRUE(shiftDown());
    EXPECT_TRUE(ctrlDown());
    EXPECT_FALSE(altDown());
    setKeyState(nullptr);
    EXPECT_FALSE(ctrlDown());
}

} // namespace
} // namespace ui
