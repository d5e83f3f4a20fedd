/*
 * Builds a 200 x 100 form with a panel that the form cuts off at its bottom, fills the panel with
 * labels and a bevel, and checks the lines testing::layoutFaults returns for it. The place
 * template makes each control in one call, so a layout reads as a list of names and rectangles.
 * The same form is audited under three rule sets. The first marks the bevel as an underlay, the
 * second passes no rules, and the third also allows the laA/laB overlap and laLow's position,
 * which leaves only the caption line.
 */
#include "platform/ui/testing/layout_audit.h"

#include "platform/ui/bevel.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/testing/ui_test_support.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace ui {
namespace {

// Creates the control with new and hands back a reference to it, so calls can be chained. The test
// never deletes the control itself.
template <typename ControlType>
ControlType& place(Control& parent, const char* name, QRect bounds, const char* text = "") {
    auto* control = new ControlType(&parent);
    control->SetName(QString::fromLatin1(name));
    control->SetParent(&parent);
    control->SetBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
    control->SetText(QString::fromUtf8(text));
    return *control;
}

// A panel the window cuts at its bottom, and on it a caption too wide for its label, a
// label below what shows, two labels over each other, a line under the labels and a
// hidden label over one of them.
TEST(LayoutAudit, NamesEachCutCaptionControlOutsideAndOverlapWithItsPixels) {
    ApplicationScope application;
    Form form(nullptr);
    form.SetClientWidth(200);
    form.SetClientHeight(100);
    auto& panel = place<Panel>(form, "pa", {0, 50, 200, 80});
    place<Label>(panel, "laWide", {0, 2, 20, 13}, "Диапазон");
    place<Label>(panel, "laLow", {0, 45, 40, 13}, "Ант");
    place<Label>(panel, "laA", {50, 2, 40, 13}, "А");
    place<Label>(panel, "laB", {80, 7, 40, 13}, "Б");
    place<Bevel>(panel, "bvLine", {0, 0, 200, 3});
    place<Label>(panel, "laHidden", {0, 20, 100, 13}, "скрыта").Hide();

    // The width is measured with the default Font rather than written in, so the first line
    // matches whatever font the machine gives. laWide is 20 px wide, so the excess is captionWidth
    // minus 20.
    const int captionWidth = QFontMetrics(toQFont(Font{})).horizontalAdvance("Диапазон");
    // laLow spans rows 45..58 of the panel. The 100 px form shows only the panel's first 50 px, so
    // 8 px lie outside. laA covers x 50..90, y 2..15 and laB covers x 80..120, y 7..20, which
    // gives an overlap of 10 x 8.
    const std::vector<std::string> expected = {
        "window: laWide text \"Диапазон\" is " + std::to_string(captionWidth - 20) + " px too wide",
        "window: laLow lies 8 px outside the visible part of pa",
        "window: laA and laB overlap by 10 x 8 px",
    };
    const testing::LayoutRules lineUnderneath{
        .overlapping = {}, .underlays = {"bvLine"}, .outside = {}};
    EXPECT_EQ(testing::layoutFaults("window", form, lineUnderneath), expected);
    // With no rules, the bevel's rows 0..3 meet laA's rows 2..15 across laA's whole 40 px width,
    // giving 40 x 1, and this fault is the last line.
    EXPECT_EQ(testing::layoutFaults("window", form).back(),
              "window: laA and bvLine overlap by 40 x 1 px");

    // The pair is written as laB, laA, the reverse of the order the fault line uses, and it is
    // still accepted.
    const testing::LayoutRules placedSo{
        .overlapping = {{"laB", "laA"}}, .underlays = {"bvLine"}, .outside = {"laLow"}};
    EXPECT_EQ(testing::layoutFaults("window", form, placedSo),
              std::vector<std::string>(expected.begin(), expected.begin() + 1));
}

} // namespace
} // namespace ui
