/*
 * Tests buildWindow, which makes a control for each ControlDescription row on a form and returns
 * them as WindowControls, looked up by name and type. The probes record what they find when loaded
 * (Loaded) or when their window is made (CreateWnd). This shows that the rows' parents, bounds,
 * text, font, colour, tag and visibility are applied before either happens. The other tests check
 * that a parent's row must come first and that a control may change its size after the row's size
 * is applied.
 */
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/track_bar.h"
#include "platform/ui/win_control.h"
#include "platform/ui/window_description.h"

#include "platform/ui/testing/ui_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

// A global, because Loaded has nowhere else to write. The test that reads it clears it first.
std::vector<std::string> loadLog;

// Notes, when loaded, its own name and what it found set by then.
class LoadProbe : public Label {
public:
    using Label::Label;
    void Loaded() override {
        // The base Loaded runs first, and then, for example, "laFirst 81 F1= 7 000,000" is
        // recorded. A hidden control adds " hidden".
        Label::Loaded();
        loadLog.push_back(Name().toStdString() + " " + std::to_string(Width()) + " " +
                          Text().toStdString() + (Visible() ? "" : " hidden"));
    }
};

TEST(WindowDescription, MakesPlacesAndSetsEveryControlThenLoadsThemInOrder) {
    loadLog.clear();
    Form form(nullptr);
    // laFirst and laHidden sit on paSpectr. tbContrast names no parent and so lands on the form.
    const ControlDescription rows[] = {
        {.name = "paSpectr",
         .kind = make<Panel>,
         .left = 0,
         .top = 0,
         .width = 682,
         .height = 284,
         .color = clBlack},
        {.name = "laFirst",
         .kind = make<LoadProbe>,
         .parent = "paSpectr",
         .left = 10,
         .top = 5,
         .width = 81,
         .height = 13,
         .text = "F1= 7 000,000",
         .fontName = "Digital Char 12x6",
         .fontSize = 9,
         .fontStyle = fsBold,
         .fontColor = clLime},
        {.name = "laHidden",
         .kind = make<LoadProbe>,
         .parent = "paSpectr",
         .left = 100,
         .top = 5,
         .width = 58,
         .height = 13,
         .text = "dF=",
         .tag = 3,
         .visible = false},
        {.name = "tbContrast",
         .kind = make<TrackBar>,
         .left = 503,
         .top = 290,
         .width = 150,
         .height = 20},
    };
    const WindowControls controls = buildWindow(form, rows);

    ASSERT_EQ(controls.all().size(), 4u);
    auto& label = controls.get<Label>("laFirst");
    // The parent comes from the row, while the owner is still the form.
    EXPECT_EQ(label.Parent(), &controls.get<Panel>("paSpectr"));
    EXPECT_EQ(label.Owner(), &form);
    EXPECT_EQ(label.geometry(), QRect(10, 5, 81, 13));
    EXPECT_EQ(label.Font().Name, "Digital Char 12x6");
    EXPECT_EQ(label.Font().Size(), 9);
    EXPECT_EQ(label.Font().Style, fsBold);
    EXPECT_EQ(label.Font().Color, clLime);
    // The row gives the label no colour, yet it reads black, as its panel does.
    EXPECT_EQ(label.Color(), clBlack); // a label takes its panel's colour
    EXPECT_EQ(controls.get<Label>("laHidden").Tag(), 3);
    EXPECT_EQ(controls.get<TrackBar>("tbContrast").Parent(), &form);
    // The row's name also becomes the Qt object name, which is why findChild finds it.
    EXPECT_EQ(form.findChild<QWidget*>("tbContrast"), &controls.get<TrackBar>("tbContrast"));
    for (Control* control : controls.all()) {
        EXPECT_TRUE(control->IsLoaded()) << control->Name().toStdString();
    }
    // Only LoadProbe rows record, and they load in the order of the rows.
    EXPECT_EQ(loadLog,
              (std::vector<std::string>{"laFirst 81 F1= 7 000,000", "laHidden 58 dF= hidden"}));
    // Both a wrong type and an unknown name throw out_of_range.
    EXPECT_THROW(controls.get<Panel>("laFirst"), std::out_of_range);
    EXPECT_THROW(controls.get<Panel>("nothing"), std::out_of_range);
}

TEST(WindowDescription, AParentMustComeBeforeItsControls) {
    Form form(nullptr);
    // bs1 names gbEnterBox, whose row comes later, so buildWindow throws invalid_argument.
    const ControlDescription rows[] = {
        {.name = "bs1", .kind = make<Label>, .parent = "gbEnterBox"},
        {.name = "gbEnterBox", .kind = make<Panel>},
    };
    EXPECT_THROW(buildWindow(form, rows), std::invalid_argument);
}

// Writes down what it finds set when its window is made, and then takes a size of its
// own, as a control does whose face decides its size.
class WindowMadeProbe : public WinControl {
public:
    explicit WindowMadeProbe(Component* owner) : WinControl(owner) {}
    static constexpr QSize kOwnSize{40, 20};

    std::string seenAtWindow;

protected:
    void CreateWnd() override {
        // The base window is made first. Then the probe records the tag, text, colour value and
        // width, as in "1 Шаг <value> 100".
        WinControl::CreateWnd();
        seenAtWindow = std::to_string(Tag()) + " " + Text().toStdString() + " " +
                       std::to_string(Color().value) + " " + std::to_string(Width());
        // This runs after the row's bounds were set, so the probe's own 40 by 20 replaces the
        // row's 100 by 50.
        SetBounds(Left(), Top(), kOwnSize.width(), kOwnSize.height());
    }
};

// The analyzer's knob as a row: its window reads Tag to choose its picture.
const ControlDescription kKnobRow{.name = "Knob",
                                  .kind = make<WindowMadeProbe>,
                                  .left = 834,
                                  .top = 88,
                                  .width = 100,
                                  .height = 50,
                                  .text = "Шаг",
                                  .color = clNavy,
                                  .tag = 1};

TEST(WindowDescription, SetsEveryPropertyBeforeTheControlsWindowIsMade) {
    // Runs once on a form that is never shown and once on one made by shownForm().
    for (const bool formShown : {false, true}) {
        SCOPED_TRACE(formShown ? "on a shown form" : "on a hidden form");
        std::unique_ptr<Form> form = formShown ? shownForm() : std::make_unique<Form>(nullptr);
        // A span of the single knob row.
        const WindowControls controls = buildWindow(*form, std::span(&kKnobRow, 1));
        EXPECT_EQ(controls.get<WindowMadeProbe>("Knob").seenAtWindow,
                  "1 Шаг " + std::to_string(clNavy.value) + " 100");
    }
}

TEST(WindowDescription, AControlsOwnSizeRuleWinsOverTheRowsSize) {
    Form form(nullptr);
    const WindowControls controls = buildWindow(form, std::span(&kKnobRow, 1));
    // The left and top come from the row, while the size comes from kOwnSize.
    EXPECT_EQ(controls.get<WindowMadeProbe>("Knob").geometry(),
              QRect(QPoint(834, 88), WindowMadeProbe::kOwnSize));
}

} // namespace
} // namespace ui
