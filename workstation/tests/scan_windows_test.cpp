/*
 * Tests drive the scan list window and the scan range window the way an operator would: the list
 * by picking a grid row and clicking a popup menu item, the range by setting its spin edits and
 * pressing the write button. A modal runner installed by the list fixture stands in for the entry
 * editor. It records each editor's caption, place, shown values and transient parent, lets a test
 * act on the editor through onEditor, then returns editorAnswer as the result. Both windows post
 * their main message to a ChannelWindow, and each test compares received() with the posts it
 * expects.
 */
#include "workstation/windows/ompk_scan_list.h"
#include "workstation/windows/ompk_scan_range.h"
#include "workstation/windows/scan_list_edit.h"

#include "workstation/tests/channel_windows_fixture.h"

#include "platform/core/paths.h"
#include "platform/ui/button.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/spin_edit.h"
#include "platform/ui/string_grid.h"

#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

// Entries compare field by field (the record is the receiver's, packed).
static bool operator==(const TScanChannel& a, const TScanChannel& b) {
    // All eight fields take part, the index included, so an expected entry must give every field
    // exactly.
    return a.nIndex == b.nIndex && a.Freq == b.Freq && a.Band == b.Band && a.AttHF == b.AttHF &&
           a.AmplIF == b.AmplIF && a.AmplLF == b.AmplLF && a.TimeStop == b.TimeStop &&
           a.ThrFind == b.ThrFind;
}

namespace workstation::test {
namespace {

// The message numbers handed to the windows through SetMainMessage; received() reports posts under
// them, so a post from the list and one from the range can be told apart.
constexpr uint32_t WM_SCAN_LIST = 1200;
constexpr uint32_t WM_SCAN_RANGE = 1201;

// Positions of the items in the list window's popup menu; no test uses position 3.
enum MenuItemIndex { kAdd = 0, kDelete = 1, kChange = 2, kSave = 4, kLoad = 5 };

// For example, entry(1, 6000000) is {1, 6000000, 3000, 6, 10, 0, 200, 20}.
TScanChannel entry(int32_t index, int32_t freq) {
    return {index, freq, 3000, 6, 10, 0, 200, 20};
}

// The editor as the tests answer it: what it was shown with and where, then OK or Cancel.
struct EditorRun {
    QString caption;
    QPoint at;
    // Read from the editor before onEditor runs, so these are the values it opened with.
    int freqkHz = 0;
    int band = 0;
    QWindow* transientParent = nullptr;
};

// A widget that has not been shown may have no native window yet; that case gives null instead of
// dereferencing it.
QWindow* transientParentOf(const QWidget& window) {
    return window.windowHandle() != nullptr ? window.windowHandle()->transientParent() : nullptr;
}

class ScanListTest : public ::testing::Test {
protected:
    // The expected cell text such as "7 000.0" relies on the format settings that pointSettings()
    // sets for the fixture's life.
    ScanListTest() : formats(pointSettings()) {
        ui::setModalRunner([this](ui::Form& shown) {
            // A reference dynamic_cast throws if any other form runs modally, so an unexpected
            // modal form fails the test.
            auto& editor = dynamic_cast<TSLEditForm&>(shown);
            runs.push_back({editor.Caption(), QPoint(editor.Left(), editor.Top()), editor.FreqkHz(),
                            editor.Band(), transientParentOf(editor)});
            if (onEditor) {
                onEditor(editor);
            }
            return editorAnswer;
        });
        // The destructor clears the modal runner and the file dialog interceptor, which are
        // global, so neither reaches the next test.
        form = std::make_unique<TScanListForm>(nullptr);
        form->SetMainForm(channel.handle());
        form->SetMainMessage(WM_SCAN_LIST);
        // The left of 40 and top of 50 are what the first test checks the editor's place against.
        form->SetBounds(40, 50, 538, 301);
    }
    ~ScanListTest() override {
        ui::setModalRunner({});
        ui::setFileDialogInterceptor({});
    }
    // Appends after the entries already counted, then passes the list's address to the form, which
    // reads and changes the list in place.
    void show(std::initializer_list<TScanChannel> entries) {
        for (const TScanChannel& entry : entries) {
            list.List[static_cast<size_t>(list.Count++)] = entry;
        }
        form->AddScanList(&list);
    }
    ui::StringGrid& grid() { return form->Controls().get<ui::StringGrid>("sgScanList"); }
    // Grid row k shows list entry k - 1: entry 0 is in row 1.
    QStringList row(int index) {
        QStringList cells;
        for (int column = 0; column < grid().ColCount(); ++column) {
            cells << grid().Cells(column, index);
        }
        return cells;
    }
    // The menu acts on the selected row, so the row must be set before the item is clicked.
    void choose(MenuItemIndex item, int selectedRow) {
        grid().SetRow(selectedRow);
        form->Menu().Items(item).Click();
    }

    ui::ApplicationScope application;
    FormatSettingsScope formats;
    ChannelWindow channel;
    // Declared before form, so the list is destroyed after the form that holds its address.
    TScanList list;
    std::unique_ptr<TScanListForm> form;
    std::vector<EditorRun> runs;
    std::function<void(TSLEditForm&)> onEditor;
    int editorAnswer = ui::mrOk;
};

// With an empty list the editor's own defaults make the entry: 7000000 Hz, band 4000, time 300;
// its index is its place, 0, shown as "01".
TEST_F(ScanListTest, AnEntryAddedWithTheEditorsValuesGoesToTheEnd) {
    show({});
    choose(kAdd, 1);
    ASSERT_EQ(list.Count, 1);
    EXPECT_EQ(list.List[0], (TScanChannel{0, 7000000, 4000, 0, 0, 0, 300, 0}));
    EXPECT_EQ(row(1), (QStringList{"01", "7 000.0", " 4000", " 0", " 0", " 300", " 0"}));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].caption, "Добавить частоту");
    // With row 1 selected the editor opens at the form's left, and two row heights plus 30 below
    // its top.
    EXPECT_EQ(runs[0].at, QPoint(40, 50 + 2 * TScanListForm::kRowHeight + 30));
    // One post, with 1 as its first parameter, follows a change to the list.
    EXPECT_EQ(channel.received(), (std::vector<Posted>{{WM_SCAN_LIST, 1, 0, {}}}));

    // From a row that holds an entry the editor starts with it; the new one still goes last.
    onEditor = [](TSLEditForm& editor) { editor.SetBand(2500); };
    // Row 1 now holds entry 0, so the editor opens with 7000000 Hz; the test sets the band to 2500
    // and the new entry still takes index 1, the count.
    choose(kAdd, 1);
    ASSERT_EQ(list.Count, 2);
    EXPECT_EQ(list.List[1], (TScanChannel{1, 7000000, 2500, 0, 0, 0, 300, 0}));
    EXPECT_EQ(row(2)[0], "02");
}

// The list stays on top: its editor must be transient for it to show above it under a window
// manager, whichever window of the program is active.
TEST_F(ScanListTest, TheEditorShowsAboveTheListThatStaysOnTop) {
    show({entry(0, 5000000)});
    ui::Form channelWindow(nullptr);
    channelWindow.Show();
    form->Show();
    // Brings another window to the front so the list is not the active window when its editor
    // opens.
    channelWindow.BringToFront();
    choose(kAdd, 1);
    choose(kChange, 1);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].transientParent, form->windowHandle());
    EXPECT_EQ(runs[1].transientParent, form->windowHandle());
}

TEST_F(ScanListTest, NothingHappensWithoutAnEntryOrRoomOrOk) {
    show({entry(0, 5000000), entry(1, 6000000)});
    // Row 3 would be entry 2, which two entries do not reach, so neither Change nor Delete opens
    // an editor or changes anything.
    choose(kChange, 3);
    choose(kDelete, 3);
    editorAnswer = ui::mrCancel;
    // Cancel still shows the editor, which makes the two runs, but changes nothing and posts
    // nothing.
    choose(kAdd, 1);
    choose(kChange, 1);
    EXPECT_EQ(runs.size(), 2u);
    // A full list opens no editor for Add.
    list.Count = TScanList::kMaxCount;
    choose(kAdd, 1);
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_EQ(list.List[0], entry(0, 5000000));
    EXPECT_EQ(list.List[2], TScanChannel{});
    EXPECT_TRUE(channel.received().empty());
}

TEST_F(ScanListTest, DeletingMovesTheLaterEntriesUpAndEmptiesTheLastRow) {
    show({entry(0, 5000000), entry(1, 6000000), entry(2, 7000000), entry(3, 8000000),
          entry(4, 9000000)});
    // Row 3 is entry 2; entries 3 and 4 move up to places 2 and 3.
    choose(kDelete, 3);
    ASSERT_EQ(list.Count, 4);
    EXPECT_EQ(list.List[2], entry(3, 8000000)); // the index stays the entry's own
    EXPECT_EQ(list.List[3], entry(4, 9000000));
    EXPECT_EQ(row(3)[1], "8 000.0");
    EXPECT_EQ(row(4)[1], "9 000.0");
    EXPECT_EQ(row(5), QStringList(7, QString()));
    EXPECT_EQ(channel.received(), (std::vector<Posted>{{WM_SCAN_LIST, 1, 0, {}}}));
}

// The editor shows 7000 kHz and a band of 8000 for 7000499 Hz and 12000; OK stores those, as
// 7000000 and 8000, and keeps the fields it does not show.
TEST_F(ScanListTest, AnEntryConfirmedUnchangedKeepsTheGainTheEditorDoesNotShow) {
    show({TScanChannel{7, 7000499, 12000, 3, 10, 5, 300, 20}});
    choose(kChange, 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].caption, "Редактировать частоту");
    EXPECT_EQ(runs[0].freqkHz, 7000);
    EXPECT_EQ(runs[0].band, 8000);
    EXPECT_EQ(list.List[0], (TScanChannel{7, 7000000, 8000, 3, 10, 5, 300, 20}));
    EXPECT_EQ(channel.received(), (std::vector<Posted>{{WM_SCAN_LIST, 1, 0, {}}}));
}

TEST_F(ScanListTest, AChosenFileReachesTheChannelAsACopyOfItsName) {
    show({});
    std::vector<ui::FileDialogRequest> requests;
    std::optional<QString> answer = QStringLiteral("/data/лето");
    ui::setFileDialogInterceptor([&](const ui::FileDialogRequest& request) {
        requests.push_back(request);
        return answer;
    });
    // A save name without an extension is posted with ".lst" added, under 3; an opened name is
    // posted as chosen, under 2.
    choose(kSave, 0);
    answer = QStringLiteral("/data/зима.lst");
    choose(kLoad, 0); // a second choice before the channel has read the first
    answer = std::nullopt;
    // A cancelled dialog posts nothing and leaves FileList at the last chosen name.
    choose(kLoad, 0);
    EXPECT_EQ(form->FileList(), "/data/зима.lst");
    // The first post still holds "лето" after FileList changed, so each post carries its own text.
    EXPECT_EQ(channel.received(), (std::vector<Posted>{{WM_SCAN_LIST, 3, 0, u"/data/лето.lst"},
                                                       {WM_SCAN_LIST, 2, 0, u"/data/зима.lst"}}));
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].kind, ui::FileDialogKind::Save);
    EXPECT_EQ(requests[1].kind, ui::FileDialogKind::Open);
    EXPECT_EQ(requests[0].filter, "Список частот|*.lst");
    EXPECT_EQ(requests[0].defaultExtension, "lst");
    EXPECT_EQ(requests[0].initialDir.toStdString(), platform::nativePath("d:\\data").string());
}

class ScanRangeTest : public ::testing::Test {
protected:
    ScanRangeTest() {
        form.SetMainForm(channel.handle());
        form.SetMainMessage(WM_SCAN_RANGE);
        // Shown and waited on before each test; the wait's result is not checked.
        form.Show();
        (void)QTest::qWaitForWindowExposed(&form);
    }
    ui::SpinEdit& spin(std::string_view name) { return form.Controls().get<ui::SpinEdit>(name); }
    ui::Button& write() { return form.Controls().get<ui::Button>("bbWrite"); }
    // In the order start kHz, end kHz, step, time, threshold.
    std::vector<int> shown() {
        std::vector<int> values;
        for (const char* name : {"seFreqB", "seFreqE", "seStep", "seTimeStop", "seThrStop"}) {
            values.push_back(spin(name).AsInteger());
        }
        return values;
    }

    ui::ApplicationScope application;
    ChannelWindow channel;
    TScanRangeForm form{nullptr};
};

TEST_F(ScanRangeTest, ARangeNotSetYetTakesTheDefaultsAndAChangeIsWrittenAndPosted) {
    TScanRange range;
    form.AddScanRange(&range);
    // A zero range is filled with the defaults before it is shown; Write stays disabled until a
    // spin changes.
    EXPECT_EQ(range, (TScanRange{6000000, 7000000, 5000, 500, 0}));
    EXPECT_EQ(shown(), (std::vector<int>{6000, 7000, 5000, 500, 0}));
    EXPECT_FALSE(write().Enabled());

    spin("seFreqB").SetValue(9000); // above the end: the window does not check the order
    spin("seThrStop").SetValue(200);
    EXPECT_TRUE(write().Enabled());
    EXPECT_TRUE(channel.received().empty());
    write().click();
    // 9000 kHz is stored as 9000000 Hz, and the threshold of 200 comes out as 119.
    EXPECT_EQ(range, (TScanRange{9000000, 7000000, 5000, 500, 119}));
    EXPECT_FALSE(write().Enabled());
    EXPECT_EQ(channel.received(), (std::vector<Posted>{{WM_SCAN_RANGE, 1, 0, {}}}));
}

TEST_F(ScanRangeTest, ASetRangeShowsInWholeKilohertz) {
    TScanRange range{7000500, 7001500, 300, 40, 12};
    form.AddScanRange(&range);
    // 7000500 and 7001500 Hz show as 7000 and 7002: both halves go to the even kilohertz, and
    // showing leaves the range itself untouched.
    EXPECT_EQ(shown(), (std::vector<int>{7000, 7002, 300, 40, 12}));
    EXPECT_EQ(range, (TScanRange{7000500, 7001500, 300, 40, 12}));
}

} // namespace
} // namespace workstation::test
