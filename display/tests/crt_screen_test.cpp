/*
 * Tests a screen control that draws incoming frames of values as a wave, spectrum bars, a
 * scrolling history or a waterfall, with line cursors drawn over the picture. A counting subclass
 * records Paint calls and renders the surface as letters. The fixture sizes a screen, hides the
 * two cursors that start visible, sets the kind and calls Loaded; frames are then written with
 * SetBuffer. The tests cover defaults, averaging in block and sliding mode, limits on written
 * values, each kind's drawing, cursor behaviour, Lock and UnLock, resizing, the owner's paint
 * hooks and what is dropped before Loaded.
 */
#include "display/crt_screen.h"

#include "frames.h"
#include "platform/ui/testing/pixel_grid.h"
#include "platform/ui/testing/text_rows.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace display {
namespace {

using test::constant;
using test::frameOf;
using ui::test::rows;

// The standard legend and 'g' for the waterfall's dim trace.
const ui::test::Legend& legend() {
    // Built once on first use: a copy of the standard legend with green mapped to 'g'.
    static const ui::test::Legend withGreen = [] {
        ui::test::Legend l = ui::test::standardLegend();
        l[ui::clGreen.value] = 'g';
        return l;
    }();
    return withGreen;
}

class CountingScreen : public TCRTScreen {
public:
    CountingScreen() : TCRTScreen(nullptr) {}
    void Paint() override {
        ++paints;
        TCRTScreen::Paint();
    }
    std::string picture() const { return ui::test::pixelGrid(Surface(), legend()); }
    int paints = 0;
};

// A small screen, loaded, without cursors, in the given kind.
class ScreenTest : public ::testing::Test {
protected:
    // Hides the cursors so only the trace shows, and resets the paint count after Loaded so that a
    // test counts only its own repaints.
    void load(int width, int height, TCRTScreenKind kind = skWave) {
        screen.SetBounds(0, 0, width, height);
        screen.VCursor1().SetVisible(false);
        screen.HCursor1().SetVisible(false);
        screen.SetKind(kind);
        screen.Loaded();
        screen.paints = 0;
    }
    void write(const TMemBuffer& frame) { screen.SetBuffer(&frame); }
    CountingScreen screen;
};

TEST_F(ScreenTest, StartsAsTheWorkstationExpects) {
    EXPECT_EQ(screen.Width(), 200);
    EXPECT_EQ(screen.Height(), 128);
    EXPECT_EQ(screen.WaterNumber(), 200);
    EXPECT_EQ(screen.ScrollHeight(), 128);
    EXPECT_EQ(screen.Average(), 1);
    EXPECT_TRUE(screen.bfGlide());
    EXPECT_EQ(screen.ShiftX(), 2);
    EXPECT_EQ(screen.ShiftY(), 4);
    EXPECT_EQ(screen.PenColor(), ui::clLime);
    EXPECT_EQ(screen.WaterFallPen(), ui::clGreen);
    EXPECT_EQ(screen.BackColor(), ui::clBlack);
    // VCursor1 and HCursor1 start at the middle of the 200 by 128 picture: 100 and 64.
    EXPECT_EQ(screen.VCursor1().Value(), 100);
    EXPECT_TRUE(screen.VCursor1().Visible());
    EXPECT_FALSE(screen.VCursor2().Visible());
    EXPECT_EQ(screen.HCursor1().Value(), 64);
    EXPECT_TRUE(screen.HCursor1().Visible());
    EXPECT_EQ(screen.HCursor2().Mode(), ui::pmXor);
    EXPECT_EQ(screen.HCursor2().Color(), ui::clWhite);
    EXPECT_NE(screen.ControlStyle() & ui::csOpaque, 0u);
}

TEST_F(ScreenTest, BlockModeShowsOnlyEveryAverageFrames) {
    load(4, 100);
    screen.SetbfGlide(false);
    screen.SetAverage(4);
    // With Average 4 and gliding off, three frames only add up, 10 + 20 + 30 = 60, which Buffer
    // shows while nothing is painted.
    for (int value : {10, 20, 30}) {
        write(constant(value));
    }
    EXPECT_EQ(screen.paints, 0);
    EXPECT_EQ((*screen.Buffer())[0], 60) << "between means Buffer reads the running sum";
    // The fourth frame completes the block: (10 + 20 + 30 + 41) / 4 = 101 / 4 = 25 with integer
    // division, followed by a single paint.
    write(constant(41));
    EXPECT_EQ(screen.paints, 1);
    EXPECT_EQ((*screen.Buffer())[3], 25);
    // A value v is drawn on row height - 1 - v: 100 - 1 - 25 = 74. The last column stays dark
    // because the trace leaves out its last point.
    EXPECT_EQ(ui::test::pixelGrid(screen.Surface(), 0, 74, 4, 1, legend()), "GGG.\n");
}

TEST_F(ScreenTest, AverageIsLimitedAndRestartsTheAveraging) {
    load(2, 50);
    // 0 and negative values become 1, and values above 32767 are cut to 32767.
    const std::pair<int, int> cases[] = {{0, 1}, {7, 7}, {-5, 1}, {40000, 32767}, {2, 2}};
    for (const auto& [written, stored] : cases) {
        screen.SetAverage(written);
        EXPECT_EQ(screen.Average(), stored) << written;
    }
    // Average 2: one frame in, then a change restarts from the next frame alone.
    write(constant(10));
    screen.SetAverage(3);
    write(constant(40));
    // Buffer reads 40, not 50: the 10 written before the change is dropped.
    EXPECT_EQ((*screen.Buffer())[0], 40);
}

TEST_F(ScreenTest, ValuesAreLimitedToThePictureBeforeTheyAreShown) {
    load(4, 210);
    // 5000 is limited to the top value, 210 - 1 = 209, which is drawn on row 0; -3 is limited to
    // 0, which is drawn on row 209.
    write(constant(5000));
    EXPECT_EQ(ui::test::pixelGrid(screen.Surface(), 0, 0, 4, 1, legend()), "GGG.\n");
    write(constant(-3));
    EXPECT_EQ(ui::test::pixelGrid(screen.Surface(), 0, 209, 4, 1, legend()), "GGG.\n");
    // Each wave frame replaces the picture, so row 0 is dark again.
    EXPECT_EQ(ui::test::pixelGrid(screen.Surface(), 0, 0, 4, 1, legend()), "....\n");
}

TEST_F(ScreenTest, WaveDrawsTheTraceThroughThePointsLeavingOutTheLast) {
    load(6, 5);
    write(frameOf({1, 1, 1, 2, 2, 2}));
    // Values of 1 go on row 3 and values of 2 on row 2. Each segment runs from one point to the
    // next without its end pixel, so the step shows in column 2 on the old row and column 5 stays
    // dark.
    EXPECT_EQ(screen.picture(), rows({"......", "......", "...GG.", "GGG...", "......"}));
}

TEST_F(ScreenTest, SpectrumDrawsABarFromEachValueToTheBottom) {
    load(6, 5, skSpectrum);
    write(frameOf({0, 1, 4, 9, -2, 3}));
    // Values are limited to 0..4 first, so 9 becomes 4 and -2 becomes 0. Each bar runs from row 4
    // - v down to the bottom row, and a bar of 0 is its bottom pixel alone.
    EXPECT_EQ(screen.picture(), rows({"..GG..", "..GG.G", "..GG.G", ".GGG.G", "GGGGGG"}));
}

TEST_F(ScreenTest, ScrollMovesTheHistoryUpOneRowPerFrameOverTheBars) {
    load(3, 8, skScroll);
    screen.SetScrollHeight(4);
    screen.SetPorog(7); // a history pixel lights where v + 2 > 7
    // Bars are (8 - 4) * v / 8 high, halves to even: v 5 -> 2, v 7 -> 4, v 0 -> 0.
    write(frameOf({5, 7, 0}));
    EXPECT_EQ(screen.picture(), rows({"...", "...", "...", ".G.", ".G.", "GG.", "GG.", "GGG"}));
    // The first frame's history row moves up from row 3 to row 2, the new frame's row takes row 3,
    // and the bars are drawn again from the new values.
    write(frameOf({7, 0, 5}));
    EXPECT_EQ(screen.picture(), rows({"...", "...", ".G.", "G..", "G..", "G.G", "G.G", "GGG"}));
}

// The history rows past a full turn of their ring, and after a change of ScrollHeight in
// the middle of one; a bar reaching up into the history's last row leaves no trace there.
TEST_F(ScreenTest, ScrollKeepsItsHistoryInOrderPastAFullTurnAndAcrossAHeightChange) {
    load(2, 4, skScroll);
    screen.SetScrollHeight(3);
    screen.SetPorog(3); // v 3 lights a history pixel, v 0 does not
    write(frameOf({3, 0}));
    write(frameOf({0, 3}));
    write(frameOf({3, 3}));
    write(frameOf({0, 0}));
    write(frameOf({3, 0}));
    // Rows 0 to 2 hold the last three frames, oldest on top: {3, 3}, {0, 0}, {3, 0}. Row 3 holds
    // the bars, each only its bottom pixel, since (4 - 3) * 3 / 4 is below one.
    EXPECT_EQ(screen.picture(), rows({"GG", "..", "G.", "GG"}));
    screen.SetScrollHeight(2);
    write(frameOf({0, 3}));
    EXPECT_EQ(screen.picture(), rows({"..", ".G", ".G", "GG"}));
}

// ScrollHeight equal to the height: all history, no bars; 0: bars over the full height.
TEST_F(ScreenTest, ScrollHeightSharesThePictureBetweenHistoryAndBars) {
    load(3, 4, skScroll);
    screen.SetPorog(3);
    write(frameOf({2, 0, 3}));
    write(frameOf({0, 1, 3}));
    EXPECT_EQ(screen.picture(), rows({"...", "...", "G.G", "..G"}));

    screen.SetScrollHeight(0);
    write(frameOf({2, 0, 3}));
    // With no history rows a bar is (4 - 0) * v / 4 = v high, so the values 2, 0 and 3 reach up to
    // rows 1, 3 and 0.
    EXPECT_EQ(screen.picture(), rows({"..G", "G.G", "G.G", "GGG"}));
}

TEST_F(ScreenTest, WaterfallShiftsTheHistoryAndErasesWhatLiesBelowTheNewTrace) {
    screen.SetBackColor(ui::clBlue);
    load(8, 8, skWaterFall);
    screen.SetPorog(3);
    // A trace below the threshold: the bright line at the threshold, the dim one below.
    write(constant(2));
    write(constant(2));
    // Shifted 2 right and 4 up; the columns the shift opened are black, not BackColor.
    EXPECT_EQ(screen.picture(), rows({"..GGGGGG", "..gggggg", "..BBBBBB", "..BBBBBB", "GGGGGGGB",
                                      "gggggggB", "BBBBBBBB", "BBBBBBBB"}));

    screen.SetShiftX(0);
    screen.SetShiftY(0);
    screen.SetPorog(0);
    // With no shift, the second trace lands on row 8 - 1 - 4 = 3 and erases everything below it to
    // the bottom, including the first trace on row 6. Rows 0 to 2 keep the earlier picture.
    write(constant(1));
    write(constant(4));
    EXPECT_EQ(screen.picture(), rows({"..GGGGGG", "..gggggg", "..BBBBBB", "GGGGGGGB", "BBBBBBBB",
                                      "BBBBBBBB", "BBBBBBBB", "BBBBBBBB"}));
}

TEST_F(ScreenTest, AWaterfallsNewTraceErasesAnOldTraceOnTheBottomRow) {
    screen.SetBackColor(ui::clBlue);
    load(4, 4, skWaterFall);
    screen.SetShiftX(0);
    screen.SetShiftY(0);
    screen.SetPorog(0);
    write(constant(0));
    write(constant(0));
    EXPECT_EQ(screen.picture(), rows({"BBBB", "BBBB", "BBBB", "GGGB"}));

    // Value 2 lands on row 4 - 1 - 2 = 1, and the rows below it are erased, the old trace on row 3
    // included.
    write(constant(2));
    EXPECT_EQ(screen.picture(), rows({"BBBB", "GGGB", "BBBB", "BBBB"}));
}

TEST_F(ScreenTest, AWaterfallOfNoPointsAddsNoTraceButStillShiftsTheHistory) {
    screen.SetBackColor(ui::clBlue);
    load(4, 4, skWaterFall);
    screen.SetShiftX(1);
    screen.SetShiftY(0);
    screen.SetWaterNumber(0);
    write(constant(2));
    write(constant(2));
    // Every redraw blackens the opened column, the WaterNumber write's own too, and every
    // frame moves the history on by one column.
    EXPECT_EQ(screen.picture(), rows({"...B", "...B", "...B", "...B"}));
}

TEST_F(ScreenTest, CursorsAreExclusiveOrLinesOverThePicture) {
    load(5, 4);
    screen.VCursor1().SetValue(1);
    screen.VCursor1().SetVisible(true);
    screen.HCursor1().SetValue(2);
    screen.HCursor1().SetVisible(true);
    // The vertical line covers every row; the horizontal one leaves out its end pixel; the
    // crossing, drawn twice, is back to the background.
    EXPECT_EQ(screen.picture(), rows({".#...", "#.##.", ".#...", ".#..."}));

    // A second vertical cursor on the same column cancels the first by exclusive or. Only the
    // horizontal line is left, and its crossing is lit again.
    screen.VCursor2().SetValue(1);
    screen.VCursor2().SetVisible(true);
    EXPECT_EQ(screen.picture(), rows({".....", "####.", ".....", "....."}));
}

TEST_F(ScreenTest, ACursorKeepsItsOwnPen) {
    load(8, 3);
    screen.HCursor1().SetValue(1);
    screen.HCursor1().SetMode(ui::pmCopy);
    screen.HCursor1().SetColor(ui::clRed);
    screen.HCursor1().SetStyle(ui::psDot);
    screen.HCursor1().SetVisible(true);
    write(constant(1));
    // The cursor is drawn with its own mode, colour and style, not with the screen's PenColor.
    EXPECT_EQ(screen.picture(), rows({"........", "RRR...R.", "........"}));
}

struct CursorLimitCase {
    TLineCursorKind kind;
    int written;
    int stored;
};

TEST(LineCursorTest, ValuesAreLimitedToTheLoadedScreenOnly) {
    TCRTScreen screen(nullptr);
    screen.SetBounds(0, 0, 401, 210);
    screen.VCursor2().SetValue(500);
    EXPECT_EQ(screen.VCursor2().Value(), 500) << "not limited before Loaded";
    screen.VCursor2().SetValueEx(-7);
    EXPECT_EQ(screen.VCursor2().ValueEx(), -7);
    screen.Loaded();

    // After Loaded, vertical values are limited to 0..401 - 1 = 400 and horizontal values to
    // 0..210 - 1 = 209.
    const CursorLimitCase cases[] = {{lsVertical, 500, 400}, {lsVertical, -5, 0},
                                     {lsVertical, 400, 400}, {lsHorizontal, 500, 209},
                                     {lsHorizontal, -5, 0},  {lsHorizontal, 17, 17}};
    for (const CursorLimitCase& c : cases) {
        TLineCursor& cursor = c.kind == lsVertical ? screen.VCursor1() : screen.HCursor1();
        cursor.SetValue(c.written);
        EXPECT_EQ(cursor.Value(), c.stored) << c.written;
        // Writing Value also sets ValueEx to the same limited value.
        EXPECT_EQ(cursor.ValueEx(), c.stored);
        cursor.SetValueEx(c.written + 1);
        EXPECT_EQ(cursor.Value(), c.stored) << "ValueEx is a second position";
    }
}

TEST(LineCursorTest, ChangesAreReportedAndAssignCopiesOnlyColourVisibilityAndValue) {
    TLineCursor cursor;
    int changes = 0;
    cursor.OnChange = [&](TLineCursor* sender) {
        EXPECT_EQ(sender, &cursor);
        ++changes;
    };
    cursor.SetValue(3);
    cursor.SetValue(3);
    cursor.SetValueEx(9);
    cursor.SetColor(ui::clRed);
    cursor.SetStyle(ui::psDash);
    cursor.SetMode(ui::pmNot);
    cursor.SetVisible(true);
    cursor.SetVisible(true);
    // Five of the eight writes report a change. A repeated value or visibility reports nothing,
    // and neither does ValueEx.
    EXPECT_EQ(changes, 5);

    TLineCursor copy;
    copy.Assign(cursor);
    EXPECT_EQ(copy.Value(), 3);
    // Assign leaves ValueEx, Style and Mode at the copy's defaults.
    EXPECT_EQ(copy.ValueEx(), 0);
    EXPECT_EQ(copy.Color(), ui::clRed);
    EXPECT_TRUE(copy.Visible());
    EXPECT_EQ(copy.Style(), ui::psSolid);
    EXPECT_EQ(copy.Mode(), ui::pmCopy);
}

TEST_F(ScreenTest, ACursorPropertyWriteRepaints) {
    load(4, 4);
    TLineCursor cursor;
    cursor.SetValue(2);
    cursor.SetVisible(true);
    cursor.SetColor(ui::clRed);
    screen.SetVCursor2(cursor);
    // Setting a whole cursor repaints once, and the red column 2 shows that its value, visibility
    // and colour were taken.
    EXPECT_EQ(screen.paints, 1);
    EXPECT_EQ(screen.VCursor2().Value(), 2);
    EXPECT_EQ(screen.picture(), rows({"..R.", "..R.", "..R.", "..R."}));
}

TEST_F(ScreenTest, LockHoldsRedrawsBackUntilTheLastUnLock) {
    load(4, 4);
    screen.Lock();
    screen.Lock();
    screen.SetPenColor(ui::clRed);
    write(constant(1));
    screen.VCursor1().SetValue(2);
    screen.UnLock();
    // Each Lock needs its own UnLock. Only the last one repaints, and it does so once for all the
    // writes made while locked.
    EXPECT_EQ(screen.paints, 0);
    screen.UnLock();
    EXPECT_EQ(screen.paints, 1);
    // The trace of value 1 on row 4 - 1 - 1 = 2 is drawn in the new red pen. VCursor1 is still
    // hidden, so its new value draws nothing.
    EXPECT_EQ(screen.picture(), rows({"....", "....", "RRR.", "...."}));
}

TEST_F(ScreenTest, AnUnknownOrUnchangedKindChangesNothing) {
    load(4, 4, skScroll);
    screen.SetScrollHeight(4);
    screen.SetPorog(-10);
    write(constant(1));
    const std::string before = screen.picture();
    // Kind 7 matches no kind and is ignored. Writing skScroll again is no change, so the history
    // is kept, and the paint count stays at the frame's single paint.
    screen.SetKind(TCRTScreenKind(7));
    screen.SetKind(skScroll);
    EXPECT_EQ(screen.Kind(), skScroll);
    EXPECT_EQ(screen.paints, 1);
    screen.UpToDate();
    EXPECT_EQ(screen.picture(), before) << "the history was cleared";
    EXPECT_NE(before, rows({"....", "....", "....", "...."}));
}

TEST_F(ScreenTest, WaterNumberIsStoredAsItsAbsoluteValueWithinTheWidth) {
    load(200, 4);
    // Negative counts are stored as their absolute value, limited to the width of 200. INT_MIN,
    // whose absolute value does not fit an int, also gives 200.
    const std::pair<int, int> cases[] = {{-50, 50}, {5000, 200}, {INT_MIN, 200},
                                         {0, 0},    {-200, 200}, {199, 199}};
    for (const auto& [written, stored] : cases) {
        screen.SetWaterNumber(written);
        EXPECT_EQ(screen.WaterNumber(), stored) << written;
    }
    // ShiftY is stored as its absolute value as well, with INT_MIN giving INT_MAX.
    const std::pair<int, int> shifts[] = {{-4, 4}, {INT_MIN, INT_MAX}, {7, 7}};
    for (const auto& [written, stored] : shifts) {
        screen.SetShiftY(written);
        EXPECT_EQ(screen.ShiftY(), stored) << written;
    }
}

TEST_F(ScreenTest, WaterNumberFollowsTheWidthWithinTheWidth) {
    load(200, 20, skWaterFall);
    screen.SetBounds(0, 0, 2000, 20);
    // The width is limited to 1024.
    EXPECT_EQ(screen.Width(), 1024);
    EXPECT_EQ(screen.WaterNumber(), 1024);
    screen.SetBounds(0, 0, 1000, 20);
    screen.SetBounds(0, 0, 1010, 20);
    // WaterNumber moves with the width by the same amount: going from 1000 to 1010 adds 10.
    EXPECT_EQ(screen.WaterNumber(), 1010);
    screen.SetWaterNumber(50);
    screen.SetBounds(0, 0, 30, 20);
    // From 50, shrinking from 1010 to 30 would take away 980, so the result stops at 0. Growing
    // from 30 to 40 then gives 10.
    EXPECT_EQ(screen.WaterNumber(), 0) << "a shrink by more than WaterNumber";
    write(constant(5));
    screen.SetBounds(0, 0, 40, 20);
    EXPECT_EQ(screen.WaterNumber(), 10);
    write(constant(5));
    EXPECT_EQ(screen.Surface().size(), QSize(40, 20));
}

TEST_F(ScreenTest, ASizeChangeMakesTheHistoryAgainInTheBackColor) {
    load(3, 4, skScroll);
    screen.SetPorog(100);
    screen.SetBackColor(ui::clBlue);
    write(constant(1));
    // The new history row comes in the blue BackColor, while the older rows keep the black they
    // started with.
    EXPECT_EQ(screen.picture(), rows({"...", "...", "...", "BBB"}));
    screen.SetBounds(0, 0, 3, 3);
    screen.UpToDate();
    EXPECT_EQ(screen.picture(), rows({"BBB", "BBB", "BBB"}));
}

TEST_F(ScreenTest, TheOwnerDrawsBeforeAndAfterTheScreenOnTheSameCanvas) {
    load(4, 3);
    screen.VCursor1().SetValue(3);
    screen.VCursor1().SetVisible(true);
    std::vector<std::string> order;
    screen.OnBackPaint = [&](ui::Control* sender) {
        EXPECT_EQ(sender, &screen);
        order.push_back("back");
        screen.Canvas().Brush.Color = ui::clRed;
        screen.Canvas().FillRect({0, 0, 4, 3});
    };
    screen.OnPaint = [&](ui::Control*) {
        order.push_back("paint");
        // The trace and the cursor are already there, the cursor mixed with the background.
        EXPECT_EQ(screen.Canvas().Pixel(0, 1), ui::clLime);
        EXPECT_EQ(screen.Canvas().Pixel(3, 0), ui::clAqua);
        screen.Canvas().SetPixel(1, 0, ui::clBlue);
    };
    write(constant(1));
    EXPECT_EQ(order, (std::vector<std::string>{"back", "paint"}));
    // Row 1 is the trace of value 1. Column 3 is the cursor mixed with the owner's red, which is
    // aqua, shown as 'C'. Nothing is filled over the red background.
    EXPECT_EQ(screen.picture(), rows({"RBRC", "GGGC", "RRRC"})) << "no fill over the background";
}

// The screen says when its history covers the picture, so that an owner may leave out a
// background nobody would see; before Loaded there is no history to cover it.
TEST_F(ScreenTest, TheHistoryCoversWhatTheOwnerDrewAsBackground) {
    struct Case {
        TCRTScreenKind kind;
        bool covered;
    };
    for (const Case& c : {Case{skWave, false}, Case{skSpectrum, false}, Case{skScroll, true},
                          Case{skWaterFall, true}}) {
        CountingScreen history;
        history.SetBounds(0, 0, 3, 3);
        history.VCursor1().SetVisible(false);
        history.HCursor1().SetVisible(false);
        history.SetKind(c.kind);
        // Before Loaded no kind reports a history that covers the picture.
        EXPECT_FALSE(history.HistoryCoversPicture()) << c.kind;
        history.Loaded();
        history.OnBackPaint = [&](ui::Control*) {
            history.Canvas().Brush.Color = ui::clRed;
            history.Canvas().FillRect({0, 0, 3, 3});
        };
        history.UpToDate();
        EXPECT_EQ(history.HistoryCoversPicture(), c.covered) << c.kind;
        // A corner no trace of a fresh screen reaches.
        EXPECT_EQ(history.Canvas().Pixel(2, 0), c.covered ? ui::clBlack : ui::clRed) << c.kind;
    }
}

TEST_F(ScreenTest, BackColorReachesNewDrawingWhileTheHistoryKeepsItsOldBackground) {
    load(3, 3, skScroll);
    screen.SetScrollHeight(2);
    screen.SetPorog(100);
    screen.SetBackColor(ui::clBlue);
    write(constant(0));
    // Bars' area and the history row are drawn anew in blue; the rest is the old black.
    EXPECT_EQ(screen.picture(), rows({"...", "BBB", "GGG"}));
    screen.SetKind(skWave);
    screen.SetKind(skScroll);
    screen.SetScrollHeight(3);
    // Switching the kind away and back clears the history, so the whole picture is drawn again in
    // blue.
    screen.UpToDate();
    EXPECT_EQ(screen.picture(), rows({"BBB", "BBB", "BBB"}));
}

// Before Loaded there is no history picture and, in sliding mode, no ring: frames and
// history steps are dropped, and paints through the paint message draw no history.
TEST(ScreenFaultTest, NothingBeforeLoadedReachesTheMissingHistoryOrRing) {
    for (TCRTScreenKind kind : {skWave, skSpectrum, skScroll, skWaterFall}) {
        CountingScreen screen;
        screen.SetBounds(0, 0, 6, 4);
        screen.SetAverage(3);
        screen.SetKind(kind);
        screen.SetWaterNumber(2);
        const TMemBuffer frame = constant(2);
        screen.SetBuffer(&frame);
        screen.SetBuffer(nullptr);
        screen.ScrollUp();
        // The frame written before Loaded was dropped, so Buffer still reads 0.
        EXPECT_EQ((*screen.Buffer())[0], 0) << kind;
        screen.WMPaint(screen.GetDeviceContext());
        EXPECT_EQ(screen.paints, 1);

        screen.Loaded();
        screen.SetBuffer(&frame);
        EXPECT_EQ((*screen.Buffer())[0], 2);
    }
}

// Block mode after Loaded has no ring: whatever restarts the averaging must not clear one.
TEST_F(ScreenTest, BlockModeWithoutARingRestartsSafely) {
    load(4, 8);
    screen.SetbfGlide(false);
    screen.SetAverage(2);
    screen.SetKind(skWaterFall);
    screen.SetWaterNumber(3);
    screen.SetKind(skScroll);
    write(constant(3));
    write(constant(6));
    // Average 2 in block mode gives (3 + 6) / 2 = 4 with integer division.
    EXPECT_EQ((*screen.Buffer())[0], 4);
    screen.SetbfGlide(true);
    write(constant(6));
    // Turning gliding on restarts the averaging, so the next frame of 6 stands alone.
    EXPECT_EQ((*screen.Buffer())[0], 6);
}

TEST_F(ScreenTest, AScrollHeightLeftAboveAShrunkHeightIsLimitedWhenUsed) {
    load(3, 8, skScroll);
    screen.SetScrollHeight(8);
    screen.SetBounds(0, 0, 3, 4);
    EXPECT_EQ(screen.ScrollHeight(), 8) << "kept as written";
    screen.SetPorog(-10);
    write(constant(1));
    write(constant(1));
    // ScrollHeight 8 is limited to the height of 4 when drawn, so all four rows are history. Porog
    // -10 lights every pixel of each frame's row, and two frames light the bottom two rows.
    EXPECT_EQ(screen.picture(), rows({"...", "...", "GGG", "GGG"}));
}

} // namespace
} // namespace display
