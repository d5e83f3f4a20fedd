/*
 * Drives the platform's standard controls on a shown 400 by 300 form and checks what they draw and
 * which events they raise. The fixture creates the form. place creates a control owned by the
 * form, then parents, sizes and loads it, and counting turns an int into a handler that counts
 * calls. Drawing checks read a control's Surface or a grab of it and search pixels by exact colour
 * with columnsOf and rowsOf. Event checks record handler calls into vectors and compare whole
 * sequences, so both the number and the order of events matter.
 */
#include "platform/ui/bevel.h"
#include "platform/ui/button.h"
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/file_name_edit.h"
#include "platform/ui/group_box.h"
#include "platform/ui/label.h"
#include "platform/ui/list_box.h"
#include "platform/ui/memo.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/spin_edit.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/track_bar.h"

#include "platform/ui/testing/ui_test_support.h"

#include <QAbstractSpinBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ui {
namespace {

// A form shown with the controls a test places on it.
class StandardControls : public ::testing::Test {
protected:
    // Each test gets its own shown form. Controls made by place are created with this form as
    // owner, and the tests do not release them themselves, except where one is deleted explicitly.
    StandardControls() : form_(shownForm(400, 300)) {}

    // Parent and bounds are set before Loaded, so the control is loaded already in place. The
    // returned reference stays usable while the form lives, unless the test deletes the control.
    template <typename ControlType>
    ControlType& place(int left, int top, int width, int height) {
        auto* control = new ControlType(form_.get());
        control->SetParent(form_.get());
        control->SetBounds(left, top, width, height);
        control->Loaded();
        return *control;
    }

    // The handler captures count by reference, so the int must outlive every event the control can
    // still raise. The tests keep it on their stack for the whole test.
    NotifyEvent counting(int& count) {
        return [&count](Control*) { ++count; };
    }

    std::unique_ptr<Form> form_;
};

// Columns of the surface where a pixel has the colour.
std::vector<int> columnsOf(const QImage& image, TColor color) {
    // Each column is listed at most once, in left-to-right order, so front() and back() are the
    // leftmost and rightmost columns holding the colour.
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // Only exact matches through toQRgb count, so anti-aliased pixels in other shades are
            // ignored.
            if (image.pixel(x, y) == toQRgb(color)) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

TEST_F(StandardControls, ALabelDrawsItsTextInItsFontOnItsParentsColour) {
    auto& panel = place<Panel>(0, 0, 200, 100);
    // The black panel is the label's parent, so a black corner pixel shows that the label paints
    // its background in its parent's colour.
    panel.SetColor(clBlack);
    auto* label = new Label(form_.get());
    label->SetParent(&panel);
    label->SetBounds(10, 10, 100, 20);
    Font font = label->Font();
    font.Color = clLime;
    label->SetFont(font);
    label->SetText("F1= 7");
    label->Loaded();
    label->SetAlignment(taCenter);
    label->Repaint();
    const QImage& surface = label->Surface();
    EXPECT_EQ(surface.pixel(0, 0), toQRgb(clBlack));
    const std::vector<int> text = columnsOf(surface, clLime);
    // Example: text spanning columns 30 to 68 leaves 30 columns on the left and 99 - 68 = 31 on
    // the right, a difference of 1, within the allowed 2.
    ASSERT_FALSE(text.empty());
    // Centred: as much room left of the text as right of it, give or take a pixel.
    EXPECT_LE(std::abs(text.front() - (99 - text.back())), 2);

    label->SetAlignment(taRightJustify);
    label->Repaint();
    // In a 100-wide label the rightmost lime column must fall in the last five columns, 95 to 99.
    EXPECT_GE(columnsOf(label->Surface(), clLime).back(), 95);

    // With AutoSize on, the width follows the text: the short caption needs less than 100, a
    // longer one widens the label, and the left edge stays at 10, so the label grows to the right
    // even when right-justified.
    label->SetAutoSize(true);
    const int shortWidth = label->Width();
    EXPECT_LT(shortWidth, 100);
    label->SetText("F1= 7 000,000");
    EXPECT_GT(label->Width(), shortWidth);
    EXPECT_EQ(label->Left(), 10);
}

TEST_F(StandardControls, PanelAndBevelDrawTheirEdges) {
    auto& panel = place<Panel>(0, 0, 50, 30);
    panel.Repaint();
    // The panel's default edge draws highlight at the top-left corner and shadow at the
    // bottom-right corner (49, 29), with face colour inside.
    EXPECT_EQ(panel.Surface().pixel(0, 0), toQRgb(clBtnHighlight));
    EXPECT_EQ(panel.Surface().pixel(49, 29), toQRgb(clBtnShadow));
    EXPECT_EQ(panel.Surface().pixel(25, 15), toQRgb(clBtnFace));
    // A lowered outer bevel swaps the edge colours, so the top-left corner turns to shadow.
    panel.SetBevelOuter(bvLowered);
    panel.Repaint();
    EXPECT_EQ(panel.Surface().pixel(0, 0), toQRgb(clBtnShadow));

    auto* bevel = new Bevel(form_.get());
    bevel->SetParent(&panel);
    bevel->SetBounds(0, 10, 50, 2);
    // In a two-pixel-high top-line bevel, row 0 is shadow and row 1 is highlight.
    bevel->SetShape(bsTopLine);
    bevel->Loaded();
    bevel->Repaint();
    EXPECT_EQ(bevel->Surface().pixel(10, 0), toQRgb(clBtnShadow));
    EXPECT_EQ(bevel->Surface().pixel(10, 1), toQRgb(clBtnHighlight));
}

TEST_F(StandardControls, CheckAndRadioButtonsClickOnEveryChangeOfTheirState) {
    auto& check = place<CheckBox>(0, 0, 100, 20);
    int checkClicks = 0;
    check.OnClick = counting(checkClicks);
    check.SetChecked(true);
    // Setting the state it already has raises nothing, so true, true, false gives 2 clicks.
    check.SetChecked(true);
    check.SetChecked(false);
    EXPECT_EQ(checkClicks, 2);

    auto& first = place<RadioButton>(0, 30, 100, 20);
    auto& second = place<RadioButton>(0, 50, 100, 20);
    int firstClicks = 0;
    int secondClicks = 0;
    first.OnClick = counting(firstClicks);
    second.OnClick = counting(secondClicks);
    // Checking first from code counts as one click for it.
    first.SetChecked(true);
    // Form point (8, 60) lies inside the second button, which spans y 50 to 70, so this real click
    // moves the check from first to second.
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, QPoint(8, 60));
    EXPECT_TRUE(second.Checked());
    EXPECT_FALSE(first.Checked());
    // A click on the checked one leaves it checked and changes nothing.
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, QPoint(8, 60));
    EXPECT_TRUE(second.Checked());
    // first's single click is the one from code. Losing the check to its sibling raised none, and
    // the repeated click on the checked second raised none either.
    EXPECT_EQ(firstClicks, 1);
    EXPECT_EQ(secondClicks, 1);
}

TEST_F(StandardControls, ARadioGroupsIndexClicksOnChangeAndLimitsToItsItems) {
    auto& group = place<RadioGroup>(0, 0, 200, 100);
    group.SetItems({"Off", "Async", "Morse"});
    group.SetColumns(3);
    std::vector<int> clicks;
    group.OnClick = [&](Control*) { clicks.push_back(group.ItemIndex()); };
    group.SetItemIndex(1);
    group.SetItemIndex(1);
    // Index 7 is beyond the three items and is limited to the last one, 2.
    group.SetItemIndex(7);
    group.clickItem(0);
    group.SetItemIndex(-1);
    // Trace: 1 is recorded, the repeated 1 raises nothing, 7 is recorded as 2, the item click
    // gives 0, and -1 (no item chosen) is allowed and recorded.
    EXPECT_EQ(clicks, (std::vector<int>{1, 2, 0, -1}));
}

// Rows of the picture, top down, where a pixel between the columns has the colour.
std::vector<int> rowsOf(const QImage& image, int left, int right, QRgb colour) {
    // The columns searched run from left up to but not including right. Each row is listed once,
    // top down.
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = left; x < right; ++x) {
            if (image.pixel(x, y) == colour) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

TEST_F(StandardControls, ARadioGroupsCaptionSitsOnTheFrameAndItsItemsBelowIt) {
    auto& group = place<RadioGroup>(0, 0, 180, 70);
    group.SetCaption("Полоса");
    group.SetItems({"3 кГц", "6 кГц", "12 кГц"});
    const QList<QRadioButton*> items = group.findChildren<QRadioButton*>();
    ASSERT_EQ(items.size(), 3);
    const QImage image = group.grab().toImage();
    // Left of the caption only the frame's top and bottom lines cross column 3.
    const std::vector<int> frameRows = rowsOf(image, 3, 4, toQRgb(clBtnShadow));
    ASSERT_FALSE(frameRows.empty());
    // The first shadow row at column 3 is the frame's top line.
    const int frameTop = frameRows.front();
    // Only the strip above the first item is searched for caption text, so the items' own
    // window-text captions cannot be mistaken for it.
    const QImage aboveItems = image.copy(0, 0, image.width(), items.front()->geometry().top());
    const std::vector<int> captionRows = rowsOf(aboveItems, 8, 60, toQRgb(clWindowText));
    ASSERT_FALSE(captionRows.empty());
    // Caption rows on both sides of the frame line show that the caption straddles it.
    EXPECT_LT(captionRows.front(), frameTop);
    EXPECT_GT(captionRows.back(), frameTop);
    for (const QRadioButton* item : items) {
        // Each item must start more than one pixel below the frame line.
        EXPECT_GT(item->geometry().top(), frameTop + 1) << item->text().toStdString();
    }
}

// The group box keeps its drawn look: after each change it must show what a new group
// box in the same state shows.
TEST_F(StandardControls, AGroupBoxShowsEachChangeOfItsLook) {
    const std::vector<std::function<void(GroupBox&)>> changes = {
        [](GroupBox& box) { box.SetText("Ввод"); },
        [](GroupBox& box) { box.SetText("Частота"); },
        [](GroupBox& box) { box.SetBounds(0, 0, 170, 90); },
        [](GroupBox& box) {
            ui::Font font = box.Font();
            font.Height = -16;
            box.SetFont(font);
        },
        [](GroupBox& box) { box.SetColor(clMaroon); },
    };
    auto& kept = place<GroupBox>(0, 0, 150, 80);
    QImage previous = kept.grab().toImage();
    // At step n the kept box has had changes 0 to n applied across the rounds, while a fresh box
    // gets them all at once. Equal pictures mean no stale look survives a change, and a picture
    // different from the previous one means the change is visible.
    for (size_t step = 0; step < changes.size(); ++step) {
        changes[step](kept);
        auto& fresh = place<GroupBox>(0, 0, 150, 80);
        for (size_t done = 0; done <= step; ++done) {
            changes[done](fresh);
        }
        const QImage shown = kept.grab().toImage();
        EXPECT_EQ(shown, fresh.grab().toImage()) << "after change " << step;
        EXPECT_NE(shown, previous) << "after change " << step;
        previous = shown;
        // The fresh box is deleted each round, so at most one reference box exists alongside the
        // kept one.
        delete &fresh;
    }
}

TEST_F(StandardControls, EditsAndMemosReportEveryChangeAndKeepLines) {
    auto& edit = place<Edit>(0, 0, 100, 20);
    int changes = 0;
    edit.OnChange = counting(changes);
    // Setting the text from code counts as a change too, which together with the typed key gives
    // 2.
    edit.SetText("Operator");
    edit.SetFocus();
    // The key goes to the form's window and reaches the focused edit. The caret sits after the set
    // text, so the s is appended.
    QTest::keyClick(form_->windowHandle(), Qt::Key_S);
    EXPECT_EQ(edit.Text(), "Operators");
    EXPECT_EQ(changes, 2);

    auto& memo = place<Memo>(0, 30, 200, 100);
    // Read-only does not stop the program's own appends.
    memo.SetReadOnly(true);
    memo.AppendText("RYRY");
    // AppendText continues the current line and the newline ends it. AddLine then adds "DE",
    // giving two lines.
    memo.AppendText(" CQ\n");
    memo.AddLine("DE");
    EXPECT_EQ(memo.LineCount(), 2);
    EXPECT_EQ(memo.Line(0), "RYRY CQ");
    memo.DeleteLine(0);
    // The remaining line keeps the newline it was added with.
    EXPECT_EQ(memo.Text(), "DE\n");
    EXPECT_EQ(memo.LineCount(), 1);
}

TEST_F(StandardControls, AMemoDeletesItsFirstLinesAtOnce) {
    auto& memo = place<Memo>(0, 30, 200, 100);
    memo.AppendText("a\nb\nc\nd");
    // Zero and negative counts leave the text unchanged. A count of 2 drops "a" and "b" in one go,
    // and a count beyond the number of lines empties the memo.
    memo.DeleteFirstLines(0);
    memo.DeleteFirstLines(-2);
    EXPECT_EQ(memo.Text(), "a\nb\nc\nd");
    memo.DeleteFirstLines(2);
    EXPECT_EQ(memo.Text(), "c\nd");
    memo.DeleteFirstLines(5);
    EXPECT_EQ(memo.Text(), "");
}

TEST_F(StandardControls, ADoubleClickInAMemosTextRaisesItsDoubleClickAndPress) {
    // The memo sits at (20, 30), so form point (70, 80) is (50, 50) in the memo's own coordinates.
    auto& memo = place<Memo>(20, 30, 200, 100);
    memo.AddLine("RYRY");
    std::vector<std::string> events;
    memo.OnDblClick = [&](Control*) { events.push_back("double click"); };
    memo.OnMouseDown = [&](Control*, MouseButton, ShiftState shift, int x, int y) {
        events.push_back(std::string((shift & ssDouble) != 0 ? "double " : "") + "down at " +
                         std::to_string(x) + "," + std::to_string(y));
    };
    QTest::mouseDClick(form_->windowHandle(), Qt::LeftButton, {}, QPoint(70, 80));
    // A double click gives a plain press, then the double-click event, then a second press flagged
    // with ssDouble.
    EXPECT_EQ(events,
              (std::vector<std::string>{"down at 50,50", "double click", "double down at 50,50"}));
}

TEST_F(StandardControls, FindControlNamesTheControlOfACoreWindowWhileItLives) {
    auto* memo = new Memo(form_.get());
    const uint32_t handle = memo->Handle();
    EXPECT_EQ(FindControl(handle), memo);
    EXPECT_EQ(FindControl(form_->Handle()), form_.get());
    // Handle 0 resolves to no control.
    EXPECT_EQ(FindControl(0), nullptr);
    delete memo;
    // Once the memo is deleted its handle no longer resolves.
    EXPECT_EQ(FindControl(handle), nullptr);
}

TEST_F(StandardControls, AMemoReportsEveryPressInItsTextOnceWhateverTheTextBoxDoesWithIt) {
    auto& memo = place<Memo>(0, 30, 200, 100);
    memo.SetReadOnly(true);
    memo.AddLine("RYRY");
    std::vector<std::pair<MouseButton, ShiftState>> presses;
    memo.OnMouseDown = [&](Control*, MouseButton button, ShiftState shift, int x, int y) {
        // Only the shift and ctrl bits are kept, so other flags in the state do not affect the
        // comparison.
        presses.emplace_back(button, shift & (ssShift | ssCtrl));
        // The press is at (20, 20) in the viewport, yet x and y must exceed 20, so they are
        // reported in the memo's own coordinates, where the viewport is offset from the corner.
        EXPECT_GT(x, 20);
        EXPECT_GT(y, 20);
    };
    // The text box takes a left press for its caret and selection, and leaves the
    // middle and right ones to itself.
    QWidget* viewport = memo.findChild<QPlainTextEdit*>()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 20));
    QTest::mouseClick(viewport, Qt::MiddleButton, Qt::ControlModifier, QPoint(20, 20));
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(20, 20));
    // Each button reports exactly once with its modifier, whether the text box handled the press
    // or not.
    EXPECT_EQ(presses, (std::vector<std::pair<MouseButton, ShiftState>>{
                           {mbLeft, ssShift}, {mbMiddle, ssCtrl}, {mbRight, 0}}));
}

TEST_F(StandardControls, AComboBoxReportsTheOperatorsChoiceOnly) {
    auto& combo = place<ComboBox>(0, 0, 100, 20);
    combo.SetStyle(csDropDownList);
    combo.SetItems({"2", "4", "8", "16", "32"});
    std::vector<std::string> events;
    combo.OnSelect = [&](Control*) { events.push_back("select " + combo.Text().toStdString()); };
    combo.OnChange = [&](Control*) { events.push_back("change"); };
    combo.OnCloseUp = [&](Control*) { events.push_back("close up"); };
    // Choosing an item from code raises no event.
    combo.SetItemIndex(1);
    EXPECT_EQ(combo.Text(), "4");
    // chooseItem acts as the operator's choice: index 3 is "16", which raises select and then
    // change.
    combo.chooseItem(3);
    combo.SetDroppedDown(true);
    EXPECT_TRUE(combo.DroppedDown());
    // Opening the list raises nothing, and closing it raises close up.
    combo.SetDroppedDown(false);
    EXPECT_EQ(events, (std::vector<std::string>{"select 16", "change", "close up"}));
}

TEST_F(StandardControls, AListBoxReportsTheOperatorsChoiceOnly) {
    auto& list = place<ListBox>(0, 0, 100, 80);
    list.SetItems({"a", "b", "c"});
    int clicks = 0;
    list.OnClick = counting(clicks);
    list.SetItemIndex(2);
    // Setting the index from code raises no click.
    EXPECT_EQ(clicks, 0);
    list.setFocus();
    // The up key moves the choice from 2 to 1 and raises one click.
    QTest::keyClick(form_->windowHandle(), Qt::Key_Up);
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(StandardControls, ASpinEditLimitsValuesAndReportsItsArrows) {
    auto& spin = place<SpinEdit>(0, 0, 100, 20);
    spin.SetValueType(vtFloat);
    spin.SetDecimal(1);
    spin.SetMinValue(0.5);
    spin.SetMaxValue(5.0);
    spin.SetIncrement(0.5);
    spin.SetEditorEnabled(false);
    std::vector<std::string> events;
    spin.OnChange = [&](Control*) { events.push_back("change " + std::to_string(spin.Value())); };
    spin.OnTopClick = [&](Control*) { events.push_back("top"); };
    spin.OnBottomClick = [&](Control*) { events.push_back("bottom"); };
    // 9 is limited to the maximum 5.0, and the change is reported with the limited value.
    spin.SetValue(9);
    EXPECT_DOUBLE_EQ(spin.Value(), 5.0);
    spin.stepBy(-1);
    spin.stepBy(1);
    spin.stepBy(1); // already at the top: the arrow still reports
    // Trace: the step down gives 4.5 and then bottom, the step up gives 5 and then top, and the
    // last step, already at 5, raises only top. The change always comes before the arrow.
    EXPECT_EQ(events, (std::vector<std::string>{"change 5.000000", "change 4.500000", "bottom",
                                                "change 5.000000", "top", "top"}));
}

// The operator's click on a spin box's arrow, where the style draws it.
void clickArrow(QAbstractSpinBox& box, QStyle::SubControl arrow) {
    // Both arrows are marked as shown and enabled, so the style gives the arrow's rectangle
    // whatever the box's value. The click lands at its centre.
    QStyleOptionSpinBox option;
    option.initFrom(&box);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect rect = box.style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, &box);
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, rect.center());
}

TEST_F(StandardControls, ASpinEditsArrowsStayLiveAtTheLimits) {
    auto& spin = place<SpinEdit>(0, 0, 100, 24);
    spin.SetMinValue(1);
    spin.SetMaxValue(3);
    spin.SetValue(3);
    std::vector<std::string> events;
    spin.OnTopClick = [&](Control*) {
        events.push_back("top " + std::to_string(spin.AsInteger()));
    };
    spin.OnBottomClick = [&](Control*) {
        events.push_back("bottom " + std::to_string(spin.AsInteger()));
    };
    auto* box = spin.findChild<QAbstractSpinBox*>();
    ASSERT_NE(box, nullptr);
    // At the maximum 3 the up arrow still reports, and the value stays 3.
    clickArrow(*box, QStyle::SC_SpinBoxUp);
    spin.SetValue(1);
    // At the minimum 1 the down arrow still reports, and the value stays 1.
    clickArrow(*box, QStyle::SC_SpinBoxDown);
    EXPECT_EQ(events, (std::vector<std::string>{"top 3", "bottom 1"}));
}

TEST_F(StandardControls, ATrackBarLimitsItsPositionAndChangesOnlyOnAChange) {
    auto& bar = place<TrackBar>(0, 0, 150, 30);
    bar.SetMin(20);
    bar.SetMax(255);
    std::vector<int> changes;
    bar.OnChange = [&](Control*) { changes.push_back(bar.Position()); };
    bar.SetPosition(128);
    bar.SetPosition(128);
    bar.SetPosition(300);
    bar.SetPosition(0);
    // Trace: the first 128 is recorded and the repeat is not, 300 is limited to 255, and 0 is
    // limited to 20.
    EXPECT_EQ(changes, (std::vector<int>{128, 255, 20}));
}

// A new bar as the class library makes one.
TEST_F(StandardControls, ATrackBarStartsAsTheClassLibrarysOne) {
    // Created without a parent, so its defaults are read without any placement.
    TrackBar fresh(nullptr);
    EXPECT_EQ(fresh.Min(), 0);
    EXPECT_EQ(fresh.Max(), 10);
    EXPECT_TRUE(fresh.TabStop());
    EXPECT_EQ(QSize(fresh.Width(), fresh.Height()), QSize(150, 45));
}

TEST_F(StandardControls, ATrackBarLeavesTheWheelToTheForm) {
    ApplicationScope application;
    auto& bar = place<TrackBar>(0, 0, 150, 30);
    bar.SetMax(100);
    bar.SetPosition(50);
    Control* under = nullptr;
    form_->OnMouseWheel = [&](Control*, ShiftState, int, QPoint at, bool&) {
        // The handler records which control lies under the wheel's point.
        under = FindControlWindowAt(at);
    };
    const QPoint at(75, 15);
    // One notch of 120 upward over the bar's middle, sent to the form's window.
    QWheelEvent event(at, form_->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(form_->windowHandle(), &event);
    EXPECT_EQ(under, &bar);
    // The bar's position stays 50, so the wheel went to the form's handler and did not move the
    // slider.
    EXPECT_EQ(bar.Position(), 50);
}

// The bar keeps its drawn look between paints: after every change it must look as Qt's
// own slider, set up the same, draws itself.
TEST_F(StandardControls, ATrackBarShowsEveryChangeAsQtsSliderDrawsIt) {
    // A sheet over the form gives the enabled and focus states looks of their own.
    form_->setStyleSheet(QStringLiteral("QSlider:disabled { background: #ffff00; }"
                                        "QSlider:focus { background: #00ffff; }"));
    auto& bar = place<TrackBar>(10, 10, 220, 45);
    bar.SetMax(3000);
    bar.SetGutterColor(clNavy);
    auto* kept = bar.findChild<QSlider*>();
    ASSERT_NE(kept, nullptr);
    // A plain slider on the same form, so the form's sheet applies to it as well.
    QSlider plain(form_.get());
    plain.show();
    // A second widget that takes focus, used to draw the focus away from the bar.
    QWidget elsewhere(form_.get());
    elsewhere.setFocusPolicy(Qt::StrongFocus);
    elsewhere.show();

    struct Step {
        const char* change;
        std::function<void()> apply;
    };
    const std::vector<Step> steps = {
        {"first paint", [] {}},
        {"position", [&] { bar.SetPosition(1200); }},
        {"position again", [&] { bar.SetPosition(2900); }},
        {"disabled", [&] { bar.SetEnabled(false); }},
        {"enabled", [&] { bar.SetEnabled(true); }},
        {"focused", [&] { kept->setFocus(); }},
        {"focus elsewhere", [&] { elsewhere.setFocus(); }},
        {"range", [&] { bar.SetMax(40); }},
        {"gutter colour", [&] { bar.SetGutterColor(clRed); }},
        {"size", [&] { bar.SetBounds(10, 10, 160, 45); }},
        {"vertical", [&] { bar.SetOrientation(trVertical); }},
    };
    // Starts as a null image, so the first paint always counts as a change.
    QImage previous;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        // Qt's slider with the bar's settings of the moment, drawn afresh.
        plain.setStyleSheet(kept->styleSheet());
        plain.setPalette(kept->palette());
        plain.setFont(kept->font());
        plain.setEnabled(kept->isEnabled());
        plain.setOrientation(kept->orientation());
        plain.setInvertedAppearance(kept->invertedAppearance());
        plain.setTickPosition(kept->tickPosition());
        plain.setTickInterval(kept->tickInterval());
        plain.setRange(kept->minimum(), kept->maximum());
        plain.setValue(kept->value());
        // Placed at y 100 so it stays clear of the bar. Only its size must match the bar's slider.
        plain.setGeometry(0, 100, kept->width(), kept->height());
        const bool focused = kept->hasFocus();
        if (focused) {
            // The reference takes the focus for its own picture, and gives it back.
            plain.setFocus();
            ASSERT_TRUE(plain.hasFocus());
        }
        const QImage expected = plain.grab().toImage();
        if (focused) {
            kept->setFocus();
            ASSERT_TRUE(kept->hasFocus());
        }
        const QImage shown = kept->grab().toImage();
        EXPECT_EQ(shown, expected);
        // Every step must alter the picture, so each listed change is one the bar's look must
        // show.
        EXPECT_NE(shown, previous);
        previous = shown;
    }
}

TEST_F(StandardControls, AFileNameEditBrowsesWithItsDialog) {
    auto& name = place<FileNameEdit>(0, 0, 200, 21);
    name.SetDialogKind(FileDialogKind::Save);
    name.SetFilter("Bmp file (*.bmp)|*.bmp");
    name.SetFileName("/tmp/pictures/old.bmp");
    std::vector<FileDialogRequest> asked;
    std::optional<QString> answer = QStringLiteral("/tmp/pictures/new.bmp");
    // The interceptor returns answer by reference, so clearing answer before the second browse
    // makes that browse a cancel.
    setFileDialogInterceptor([&](const FileDialogRequest& request) {
        asked.push_back(request);
        return answer;
    });
    int changes = 0;
    name.OnChange = counting(changes);
    name.browse();
    answer = std::nullopt;
    name.browse();
    setFileDialogInterceptor({});
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, FileDialogKind::Save);
    // The old path is split into its folder, with the trailing slash kept, and its file name.
    EXPECT_EQ(asked[0].initialDir, "/tmp/pictures/");
    EXPECT_EQ(asked[0].fileName, "old.bmp");
    EXPECT_EQ(name.FileName(), "/tmp/pictures/new.bmp");
    // Only the accepted browse changes the name. The cancelled one leaves it and raises nothing.
    EXPECT_EQ(changes, 1);
}

TEST_F(StandardControls, AStringGridKeepsCellsWidthsAndTheChosenRow) {
    auto& grid = place<StringGrid>(0, 0, 300, 200);
    grid.SetColCount(7);
    grid.SetRowCount(101);
    grid.SetDefaultRowHeight(16);
    grid.SetColWidths(1, 84);
    grid.SetCells(1, 0, "Frequency, kHz");
    grid.SetCells(1, 1, "7 000.0");
    EXPECT_EQ(grid.Cells(1, 1), "7 000.0");
    // A cell never set reads as empty.
    EXPECT_EQ(grid.Cells(2, 1), "");
    EXPECT_EQ(grid.ColWidths(1), 84);
    int selected = 0;
    grid.OnSelectCell = counting(selected);
    grid.SetRow(3);
    EXPECT_EQ(grid.Row(), 3);
    // Unlike the list box, moving the row from code does raise one select event.
    EXPECT_EQ(selected, 1);
}

// A control that takes no input must look it: its text is no longer in its font colour.
TEST_F(StandardControls, ADisabledControlsTextTurnsGrey) {
    auto& button = place<Button>(0, 0, 90, 25);
    auto& edit = place<Edit>(0, 40, 90, 21);
    auto& check = place<CheckBox>(0, 80, 90, 21);
    for (Control* control : std::initializer_list<Control*>{&button, &edit, &check}) {
        control->SetText(QStringLiteral("Записать"));
        Font font = control->Font();
        font.Color = clMaroon;
        control->SetFont(font);
        SCOPED_TRACE(control->metaObject()->className());
        // Maroon pixels are present while the control is enabled and must be gone once it is
        // disabled.
        EXPECT_FALSE(columnsOf(control->grab().toImage(), clMaroon).empty());
        control->SetEnabled(false);
        EXPECT_TRUE(columnsOf(control->grab().toImage(), clMaroon).empty());
    }
}

TEST_F(StandardControls, AButtonWithAModalResultEndsItsFormsModalShowing) {
    // A separate form with no parent, shown modally.
    Form dialog(nullptr);
    auto* ok = new Button(&dialog);
    ok->SetParent(&dialog);
    ok->SetModalResult(mrOk);
    int clicks = 0;
    ok->OnClick = counting(clicks);
    // The click is queued before ShowModal, so it runs inside the modal loop and ends it with the
    // button's result.
    QTimer::singleShot(0, [&] { ok->click(); });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    // The button's click handler still runs, once.
    EXPECT_EQ(clicks, 1);
}

TEST_F(StandardControls, LeavingAControlForAnotherIsItsExit) {
    auto& first = place<Edit>(0, 0, 100, 20);
    auto& second = place<Edit>(0, 30, 100, 20);
    std::vector<std::string> events;
    first.OnEnter = [&](Control*) { events.push_back("enter first"); };
    first.OnExit = [&](Control*) { events.push_back("exit first"); };
    second.OnEnter = [&](Control*) { events.push_back("enter second"); };
    first.SetFocus();
    second.SetFocus();
    EXPECT_TRUE(second.Focused());
    // Moving focus raises the first edit's exit before the second edit's enter.
    EXPECT_EQ(events, (std::vector<std::string>{"enter first", "exit first", "enter second"}));
}

} // namespace
} // namespace ui
