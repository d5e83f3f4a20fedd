/*
 * Tests PopupMenu and MenuItem: radio checks within a group, clicking through Popup, which items
 * may click, triggers from the underlying QAction, and deleting an item. ChoosingRunner stands in
 * for the real popup through setPopupRunner. The fixture's checks() reads each item's mark and
 * also expects the QAction's check state to agree with it.
 */
#include "platform/ui/popup_menu.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <vector>

namespace ui {
namespace {

// A popup runner in force for the life of the object: it records where each menu was
// popped up and chooses the item a test names.
class ChoosingRunner {
public:
    // The runner's choice is the item that gets clicked. A null choice clicks nothing, as the
    // second Popup in the click test shows.
    ChoosingRunner() {
        setPopupRunner([this](PopupMenu&, QPoint point) {
            points.push_back(point);
            return choice;
        });
    }
    ~ChoosingRunner() { setPopupRunner({}); }
    // Copying is deleted because the installed lambda captures this, so a copy would leave the
    // runner reading the original's fields.
    ChoosingRunner(const ChoosingRunner&) = delete;
    ChoosingRunner& operator=(const ChoosingRunner&) = delete;

    MenuItem* choice = nullptr;
    std::vector<QPoint> points;
};

// The antennas' menu: radio items of group 1 with tags 0..2, a separator, and a plain
// item that records the tag of every click.
class PopupMenus : public ::testing::Test {
protected:
    PopupMenus() {
        for (int tag = 0; tag < 3; ++tag) {
            MenuItem& item = menu_.Add(QString("Антенна %1").arg(tag + 1), tag);
            item.SetRadioItem(true);
            item.SetGroupIndex(1);
            item.OnClick = [this](MenuItem& sender) { clicked_.push_back(sender.Tag()); };
        }
        menu_.Add(MenuItem::kSeparator);
        MenuItem& sort = menu_.Add("Сортировать", 7);
        sort.OnClick = [this](MenuItem& sender) { clicked_.push_back(sender.Tag()); };
    }

    // The item index is streamed into any failure message, so a mismatch between an item and its
    // QAction names the row.
    std::vector<bool> checks() const {
        std::vector<bool> marks;
        for (int i = 0; i < menu_.Count(); ++i) {
            marks.push_back(menu_.Items(i).Checked());
            EXPECT_EQ(menu_.Items(i).action().isChecked(), menu_.Items(i).Checked()) << i;
        }
        return marks;
    }

    PopupMenu menu_{nullptr};
    std::vector<int> clicked_;
};

// Item 4 is not a radio item, so its check stays. Checking item 2 clears item 0, because both are
// in group 1, which gives false, false, true, false, true.
TEST_F(PopupMenus, ARadioItemChecksAloneInItsGroup) {
    MenuItem& sort = menu_.Items(4);
    sort.SetChecked(true);
    menu_.Items(0).SetChecked(true);
    menu_.Items(2).SetChecked(true);
    EXPECT_EQ(checks(), (std::vector<bool>{false, false, true, false, true}));
    // Another group is another set of choices.
    menu_.Items(0).SetGroupIndex(2);
    // After item 0 moves to group 2, it can be checked alongside item 2. A radio item can also be
    // unchecked directly.
    menu_.Items(0).SetChecked(true);
    EXPECT_EQ(checks(), (std::vector<bool>{true, false, true, false, true}));
    menu_.Items(2).SetChecked(false);
    EXPECT_EQ(checks(), (std::vector<bool>{true, false, false, false, true}));
    EXPECT_TRUE(menu_.Items(3).IsSeparator());
    EXPECT_TRUE(menu_.Items(3).action().isSeparator());
}

// Popup hands the point to the runner, keeps it for PopupPoint and clicks the returned item. The
// handler only logs the tag, so no check is set, not even on a radio item.
TEST_F(PopupMenus, PopupClicksTheChosenItemAndLeavesTheCheckToItsHandler) {
    ChoosingRunner runner;
    runner.choice = &menu_.Items(1);
    menu_.Popup(120, 340);
    EXPECT_EQ(runner.points, (std::vector<QPoint>{{120, 340}}));
    EXPECT_EQ(menu_.PopupPoint(), QPoint(120, 340));
    EXPECT_EQ(clicked_, std::vector<int>{1});
    EXPECT_EQ(checks(), (std::vector<bool>(5, false)));
    runner.choice = nullptr;
    menu_.Popup(0, 0);
    EXPECT_EQ(clicked_, std::vector<int>{1});
}

// The disabled item 0 and the hidden item 1 ignore Click. So does the separator, even with a
// handler, which leaves only tags 2 and 7.
TEST_F(PopupMenus, OnlyAnEnabledVisibleItemClicks) {
    menu_.Items(0).SetEnabled(false);
    menu_.Items(1).SetVisible(false);
    menu_.Items(3).OnClick = [this](MenuItem&) { clicked_.push_back(-1); };
    for (int i = 0; i < menu_.Count(); ++i) {
        menu_.Items(i).Click();
    }
    EXPECT_EQ(clicked_, (std::vector<int>{2, 7}));
    EXPECT_FALSE(menu_.Items(0).action().isEnabled());
    EXPECT_FALSE(menu_.Items(1).action().isVisible());
}

// Triggering a checkable QAction runs OnClick once. Qt's own toggle is undone, so item 2 stays
// checked and item 0 stays unchecked.
TEST_F(PopupMenus, ARealMenusChoiceClicksOnceWithoutTogglingTheCheck) {
    menu_.Items(2).SetChecked(true);
    menu_.Items(0).action().trigger();
    menu_.Items(2).action().trigger();
    EXPECT_EQ(clicked_, (std::vector<int>{0, 2}));
    EXPECT_EQ(checks(), (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(menu_.menu()->actions().size(), 5);
}

TEST_F(PopupMenus, ARemovedItemLeavesTheMenu) {
    // Deleting a MenuItem removes it from the item list and from the QMenu's actions, and the
    // items after it move down one index.
    delete &menu_.Items(1);
    ASSERT_EQ(menu_.Count(), 4);
    EXPECT_EQ(menu_.Items(1).Tag(), 2);
    EXPECT_EQ(menu_.menu()->actions().size(), 4);
}

} // namespace
} // namespace ui
