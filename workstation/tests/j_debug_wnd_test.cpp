// The debug window: time-stamped lines, the cap of 100 lines, and what the mouse does
// in the text box.
#include "workstation/post/j_debug_wnd.h"

#include "platform/core/clock.h"
#include "platform/core/registry.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/ui/screen.h"
#include "platform/ui/testing/ui_test_support.h"
#include "workstation/tests/analyzer_fixture.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace workstation {
namespace {

// Fixture that makes its fake clock the process clock for the test's lifetime and owns one debug
// form; AddDebugMsg calls in the tests reach this form, so stamped lines land in its memo.
class DebugWindow : public ::testing::Test {
protected:
    // The clock is installed before any message, since each line's stamp is read from it; clearing
    // it in the destructor keeps the fake from outliving the fixture.
    DebugWindow() { platform::setClock(&clock); }
    ~DebugWindow() override { platform::setClock(nullptr); }

    QStringList lines() const {
        QStringList all;
        for (int i = 0; i < form.Memo1->LineCount(); ++i) {
            all << form.Memo1->Line(i);
        }
        return all;
    }

    // A click in the text box as the operator makes it.
    void click(Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {}) {
        // The memo's inner QPlainTextEdit gets the mouse events; clicks go to its viewport at a
        // fixed point inside the text area.
        auto* edit = form.Memo1->findChild<QPlainTextEdit*>();
        QTest::mouseClick(edit->viewport(), button, modifiers, QPoint(20, 20));
    }

    // Its time of day reads 07:30:05.042, the stamp every line shows until a test moves the clock.
    platform::FakeClock clock{{2026, 12, 0, 13, 7, 30, 5, 42}};
    // Built with no parent; while it exists DebugForm() returns it, as the absent-window test
    // shows.
    TDebugForm form{nullptr};
};

// The stamp is hours:minutes:seconds:milliseconds, with milliseconds padded to three digits, then
// three blanks. An empty message still gets the stamp, and the second stamp shows the clock is
// read on each call.
TEST_F(DebugWindow, StampsEachLineWithTheTimeOfDayAndThreeBlanks) {
    AddDebugMsg(QStringLiteral("KM1 инициализация ОК !"));
    clock.setLocalTime({2026, 12, 0, 13, 23, 59, 59, 999});
    AddDebugMsg(QString());
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("07:30:05:042   KM1 инициализация ОК !"),
                                    QStringLiteral("23:59:59:999   ")}));
}

TEST_F(DebugWindow, KeepsTheLast100Lines) {
    for (int i = 1; i <= 250; ++i) {
        AddDebugMsg(QString::number(i));
        if (i == 101) {
            EXPECT_EQ(form.Memo1->LineCount(), 100);
            EXPECT_EQ(form.Memo1->Line(0), QStringLiteral("07:30:05:042   2"));
        }
    }
    const QStringList kept = lines();
    ASSERT_EQ(kept.size(), 100);
    EXPECT_EQ(kept.front(), QStringLiteral("07:30:05:042   151"));
    EXPECT_EQ(kept.back(), QStringLiteral("07:30:05:042   250"));
    // Nor does anything of the lines gone stay behind as edit history.
    const auto* document = form.Memo1->findChild<QPlainTextEdit*>()->document();
    EXPECT_EQ(document->availableUndoSteps(), 0);
    EXPECT_FALSE(document->isUndoRedoEnabled());
}

// A line of a megabyte (a settings value) is shown cut, with a mark of how much was left
// out; a line at the limit is shown whole.
TEST_F(DebugWindow, ShowsAVeryLongLineCutWithAMark) {
    // A line of exactly kMaxShownChars is shown whole. The next line has 2^20+1 characters, so
    // after kMaxShownChars kept characters the mark reports (2^20+1) - kMaxShownChars cut.
    const QString atLimit(TDebugForm::kMaxShownChars, QLatin1Char('a'));
    AddDebugMsg(atLimit);
    AddDebugMsg(QString(1 << 20, QLatin1Char('b')) + QLatin1Char('!'));
    const QStringList shown = lines();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("07:30:05:042   ") + atLimit);
    EXPECT_EQ(shown[1], QStringLiteral("07:30:05:042   ") +
                            QString(TDebugForm::kMaxShownChars, 'b') +
                            QStringLiteral(" … [%1 characters cut]")
                                .arg((1 << 20) + 1 - TDebugForm::kMaxShownChars));
}

// Without an operator the log is read from a file: there each line stays whole.
TEST_F(DebugWindow, MirrorsEveryLineWholeToTheNamedFile) {
    platform::testing::ScratchFolder folder;
    const auto file = folder / "debug.log";
    // While the variable is set, each message is appended to the file with a newline and is not
    // cut, even past kMaxShownChars. The third message, sent after unsetting, is absent, so the
    // variable is checked on each call.
    qputenv("SORVENTA_DEBUG_LOG", QByteArray::fromStdString(file.string()));
    const QString longLine(TDebugForm::kMaxShownChars + 5, QLatin1Char('c'));
    AddDebugMsg(QStringLiteral("wmPellorM1 lost 3 data blocks, rpu= 0"));
    AddDebugMsg(longLine);
    qunsetenv("SORVENTA_DEBUG_LOG");
    AddDebugMsg(QStringLiteral("not mirrored"));
    EXPECT_EQ(platform::testing::readBytes(file),
              "07:30:05:042   wmPellorM1 lost 3 data blocks, rpu= 0\n07:30:05:042   " +
                  longLine.toStdString() + "\n");
}

// A registry file with a broken key says so once, in the debug window.
TEST_F(DebugWindow, ShowsADamagedRegistryFileOnce) {
    platform::testing::ScratchFolder folder;
    // Points the registry at the scratch folder so the written file is the one read; it is reset
    // to empty afterwards so later tests do not read it.
    platform::setRegistryRoot(folder.path());
    // The key's bracket is never closed, which is the broken key.
    platform::testing::writeBytes(folder / "current_user.reg", "[\\A\n\"lost\"=int:2\n");
    // Two lookups but one shown line: the damage is reported once, not on every read.
    EXPECT_FALSE(platform::Registry().keyExists("\\A"));
    EXPECT_FALSE(platform::Registry().keyExists("\\A"));
    platform::setRegistryRoot({});
    const QStringList shown = lines();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("current_user.reg.damaged")))
        << shown[0].toStdString();
}

// No fixture here. Messages sent before the form exists or after it is destroyed must not fail,
// and they are not kept: the new form starts empty, so "before" was not queued.
TEST(DebugWindowAbsent, ALineWithoutTheWindowIsDropped) {
    EXPECT_EQ(DebugForm(), nullptr);
    AddDebugMsg(QStringLiteral("before"));
    auto form = std::make_unique<TDebugForm>(nullptr);
    EXPECT_EQ(DebugForm(), form.get());
    EXPECT_EQ(form->Memo1->LineCount(), 0);
    form.reset();
    EXPECT_EQ(DebugForm(), nullptr);
    AddDebugMsg(QStringLiteral("after"));
}

// The memo fills the 290×205 client area and is read only, in yellow on teal.
TEST_F(DebugWindow, IsDescribedAsTheProgramShowsIt) {
    EXPECT_EQ(form.Caption(), QStringLiteral("Отладочная информация"));
    EXPECT_EQ(form.ClientWidth(), 290);
    EXPECT_EQ(form.ClientHeight(), 205);
    EXPECT_EQ(form.FormStyle(), ui::fsStayOnTop);
    EXPECT_EQ(form.BorderIcons(), ui::biSystemMenu | ui::biMinimize);
    EXPECT_EQ(form.Memo1->Width(), 290);
    EXPECT_EQ(form.Memo1->Height(), 205);
    EXPECT_TRUE(form.Memo1->ReadOnly());
    EXPECT_EQ(form.Memo1->Color(), ui::clTeal);
    EXPECT_EQ(form.Memo1->Font().Color, ui::clYellow);
    EXPECT_EQ(form.Memo1->Font().Name, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(form.Memo1->Font().Height, -11);
}

// Shift with any of the three buttons adds a separator stamped like a message. The unchanged font
// shows that Shift with the middle button does not also cycle the font. A plain left click changes
// nothing, and a plain right click empties the memo.
TEST_F(DebugWindow, ShiftAndAnyButtonAddAStampedSeparatorAndTheRightButtonClears) {
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    AddDebugMsg(QStringLiteral("one"));
    click(Qt::RightButton, Qt::ShiftModifier);
    click(Qt::MiddleButton, Qt::ShiftModifier);
    click(Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("07:30:05:042   one"),
                                    QStringLiteral("07:30:05:042   ----------------"),
                                    QStringLiteral("07:30:05:042   ----------------"),
                                    QStringLiteral("07:30:05:042   ----------------")}));
    EXPECT_EQ(form.Memo1->Font().Name, QStringLiteral("MS Sans Serif"));
    click(Qt::LeftButton);
    EXPECT_EQ(form.Memo1->LineCount(), 4);
    click(Qt::RightButton);
    EXPECT_EQ(form.Memo1->LineCount(), 0);
}

TEST_F(DebugWindow, TheMiddleButtonCyclesTheFontAndWithCtrlItsHeight) {
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    struct Step {
        Qt::KeyboardModifiers modifiers;
        const char* name;
        int height;
    };
    // Traced: a plain middle click toggles between the two faces. Ctrl with the fixed-width face
    // toggles the height between -11 and -13. Going back to the sans face resets the height to
    // -11, and Ctrl with the sans face switches the face and keeps -11.
    const Step steps[] = {
        {{}, "Courier New", -11},
        {{}, "MS Sans Serif", -11},
        {{}, "Courier New", -11},
        {Qt::ControlModifier, "Courier New", -13},
        {Qt::ControlModifier, "Courier New", -11},
        {Qt::ControlModifier, "Courier New", -13},
        {{}, "MS Sans Serif", -11},
        // With the sans serif face Ctrl changes the face, not the height.
        {Qt::ControlModifier, "Courier New", -11},
    };
    int index = 0;
    for (const Step& step : steps) {
        click(Qt::MiddleButton, step.modifiers);
        EXPECT_EQ(form.Memo1->Font().Name, QString::fromUtf8(step.name)) << "click " << index;
        EXPECT_EQ(form.Memo1->Font().Height, step.height) << "click " << index;
        // The color stays yellow through every face and height change.
        EXPECT_EQ(form.Memo1->Font().Color, ui::clYellow);
        ++index;
    }
}

TEST_F(DebugWindow, TheNewestLineStaysInView) {
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QPlainTextEdit* edit = form.Memo1->findChild<QPlainTextEdit*>();
    // After each line, the newest block's cursor rectangle must lie inside the viewport, so the
    // box scrolls to follow it; LineCount()-1 is that newest block.
    for (int i = 1; i <= 60; ++i) {
        AddDebugMsg(QString::number(i));
        const QTextCursor newest(edit->document()->findBlockByNumber(form.Memo1->LineCount() - 1));
        ASSERT_TRUE(edit->viewport()->rect().contains(edit->cursorRect(newest))) << "line " << i;
    }
    // Sixty lines must overflow the 205-pixel box, or the loop above would pass without any
    // scrolling.
    ASSERT_GT(edit->verticalScrollBar()->value(), 0) << "the lines must overflow the box";
}

// Builds on the analyzer test base and fixes the screen at 1280×1024 with 24 bits, so placement is
// computed for a known screen; nullopt restores the real metrics.
class DebugWindowOnAFreshStart : public test::AnalyzerTest {
protected:
    DebugWindowOnAFreshStart() { ui::setScreenMetrics(ui::ScreenMetrics{1280, 1024, 24}); }
    ~DebugWindowOnAFreshStart() override { ui::setScreenMetrics(std::nullopt); }
};

// Without a saved place the log must not lie over the analyzer at its first place, in the
// channel's wide layout with the autocorrelation view widening it.
TEST_F(DebugWindowOnAFreshStart, OpensClearOfTheAnalyzer) {
    // The analyzer is put in the layout the test's comment names before its rectangle is read; the
    // log form is then built fresh, with no saved place.
    likeTheChannel();
    form->SetIsHisto(true);
    const QRect analyzer(form->Left(), form->Top(), form->Width(), form->Height());
    TDebugForm debug(nullptr);
    const QRect log(debug.Left(), debug.Top(), debug.Width(), debug.Height());
    EXPECT_FALSE(log.intersects(analyzer))
        << "log " << log.top() << ".." << log.bottom() << ", analyzer " << analyzer.top() << ".."
        << analyzer.bottom();
    // The log must also stay wholly on the 1280×1024 screen, not just away from the analyzer.
    EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(log));
}

} // namespace
} // namespace workstation
