/*
 * Tests TJSpectrum, the trace screen with four kinds: wave, spectrum, scrolling history and
 * waterfall. CountingSpectrum counts `Paint` calls and reads the surface back as a letter grid or
 * single colours. The tests then check point spacing, held maxima and the basis level, cursor
 * highlights, the second trace, clearing, the colour scale and redraw counts. The fixture sets
 * bounds and kind before `Loaded`, since frames written before `Loaded` are dropped.
 */
#include "display/j_spectrum.h"

#include "frames.h"
#include "platform/ui/testing/pixel_grid.h"
#include "platform/ui/testing/text_rows.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace display {
namespace {

using test::constant;
using test::frameOf;
using ui::test::rows;

class CountingSpectrum : public TJSpectrum {
public:
    CountingSpectrum() : TJSpectrum(nullptr) {}
    void Paint() override {
        ++paints;
        TJSpectrum::Paint();
    }
    // The surface as rows of one character a pixel, compared with `rows`.
    std::string picture() const { return ui::test::pixelGrid(Surface()); }
    ui::TColor shown(int x, int y) const { return ui::fromQRgb(Surface().pixel(x, y)); }
    int paints = 0;
};

class SpectrumTest : public ::testing::Test {
protected:
    // Bounds and kind come before `Loaded`, and the paint count is zeroed last so each test counts
    // only its own redraws.
    void load(int width, int height, TCRTScreenKind kind = skWave) {
        spectrum.SetBounds(0, 0, width, height);
        spectrum.SetKind(kind);
        spectrum.Loaded();
        spectrum.paints = 0;
    }
    void write(const TMemBuffer& frame) { spectrum.SetBuffer(&frame); }
    CountingSpectrum spectrum;
};

TEST_F(SpectrumTest, StartsAsTheAnalyzerExpects) {
    EXPECT_EQ(spectrum.Width(), 400);
    EXPECT_EQ(spectrum.Height(), 200);
    EXPECT_EQ(spectrum.StepX(), 1);
    // With step 1, each of the 400 columns holds a point.
    EXPECT_EQ(spectrum.PointCount(), 400);
    EXPECT_EQ(spectrum.WaterNumber(), 400);
    for (TLineCursor* cursor :
         {&spectrum.VCursor1(), &spectrum.VCursor2(), &spectrum.HCursor1(), &spectrum.HCursor2()}) {
        EXPECT_FALSE(cursor->Visible());
    }
    EXPECT_EQ(spectrum.MaxColor(), ui::clWhite);
    EXPECT_EQ(spectrum.MaxKind(), 0);
    EXPECT_EQ(spectrum.ColorScroll(), ui::TColor(0x808080));
    EXPECT_EQ(spectrum.PenColorHL(), ui::clLime);
    EXPECT_FALSE(spectrum.DrawMax());
    EXPECT_FALSE(spectrum.DrawImp());
    EXPECT_FALSE(spectrum.MarkerGrid());
    EXPECT_FALSE(spectrum.DisableUpdate());
    EXPECT_EQ(spectrum.BasisLevel(), 0);
}

TEST_F(SpectrumTest, StepXSpacesThePointsAndOnlyOneToSixtyFourIsTaken) {
    // A width of 401 gives (401 - 1) / step + 1 points, so 201 at step 2 and 7 at step 64. Writing
    // 0 or 65 keeps the step already set.
    load(401, 10);
    // The step written, then the step and point count after it.
    const int cases[][3] = {{2, 2, 201}, {0, 2, 201}, {65, 2, 201}, {64, 64, 7}, {1, 1, 401}};
    for (const auto& c : cases) {
        spectrum.SetStepX(c[0]);
        EXPECT_EQ(spectrum.StepX(), c[1]) << c[0];
        EXPECT_EQ(spectrum.PointCount(), c[2]);
        EXPECT_EQ(spectrum.WaterNumber(), c[2]) << "the waterfall follows the points";
    }
    // Changing the step redraws nothing.
    EXPECT_EQ(spectrum.paints, 0);
}

// Points at columns 0, 2, .., 8; the held maxima halfway between, at 1, 3, .., 9.
TEST_F(SpectrumTest, PointsAndHeldMaximaTakeTheirColumnsFromTheStep) {
    load(9, 4, skSpectrum);
    spectrum.SetStepX(2);
    spectrum.SetDrawMax(true);
    // On a picture 4 high, a value of 1 draws the trace on row 4 - 1 - 1 = 2.
    write(constant(1));
    EXPECT_EQ(spectrum.picture(), rows({".........", ".........", "G#G#G#G#G", "G.G.G.G.G"}));
    EXPECT_EQ((*spectrum.Buffer())[4], 1);
}

struct MaxHoldStep {
    int basis, frame, held, row;
};

TEST_F(SpectrumTest, HeldMaximaStayWithTheBasisLevelOfTheirMoment) {
    // The held maximum stores the frame plus the basis at the moment it is written, and it is
    // drawn at held minus the current basis. With basis 10, the held 50 shows at row 99 - 40 = 59.
    // A frame of 45 then holds 55. At basis -200 the held 55 would fall above the top and is
    // limited to row 0.
    load(2, 100);
    spectrum.SetDrawMax(true);
    const MaxHoldStep steps[] = {
        {0, 50, 50, 49}, {0, 30, 50, 49}, {10, 30, 50, 59}, {10, 45, 55, 54}, {-200, 0, 55, 0}};
    for (const MaxHoldStep& step : steps) {
        SCOPED_TRACE(testing::Message() << "basis " << step.basis << " frame " << step.frame);
        spectrum.SetBasisLevel(step.basis);
        write(constant(step.frame));
        EXPECT_EQ((*spectrum.PMaxBuffer())[0], step.held);
        // Column 1: the trace leaves out its last point, so it never covers that pixel.
        EXPECT_EQ(spectrum.shown(1, step.row), ui::clWhite);
    }
}

TEST_F(SpectrumTest, AHeldMaximumBeyondSixteenBitsStaysAtTheTop) {
    load(2, 100);
    spectrum.SetDrawMax(true);
    // Frame 1000 plus basis 32000 exceeds 16 bits, so the held value stops at 32767 and is drawn
    // on the top row.
    spectrum.SetBasisLevel(32000);
    write(constant(1000));
    write(constant(0));
    EXPECT_EQ((*spectrum.PMaxBuffer())[0], 32767);
    EXPECT_EQ(spectrum.shown(0, 0), ui::clWhite);
    // Even the extreme basis levels leave the held 32767 unchanged.
    spectrum.SetBasisLevel(INT_MIN);
    write(constant(-32768));
    EXPECT_EQ((*spectrum.PMaxBuffer())[0], 32767);
    spectrum.SetBasisLevel(INT_MAX);
    write(constant(32767));
    EXPECT_EQ((*spectrum.PMaxBuffer())[0], 32767);
}

TEST_F(SpectrumTest, MaxKindChoosesWhitePixelsALineOrNothing) {
    load(4, 4);
    spectrum.SetMaxColor(ui::clRed);
    spectrum.SetDrawMax(true);
    // The held 3 sits on row 0, while the later frames of 1 draw the trace on row 2.
    write(constant(3));
    // MaxKind, then the top row (the held maxima) and the trace's row.
    const std::tuple<int, const char*, const char*> cases[] = {
        {0, "####", "GGG."}, {1, "RRR.", "GGG."}, {2, "....", "GGG."}};
    // Kind 0 draws each held point as a white pixel and kind 1 a line in MaxColor. That line, like
    // the trace, leaves out its last pixel. Kind 2 draws no held maxima.
    for (const auto& [kind, held, trace] : cases) {
        spectrum.SetMaxKind(kind);
        write(constant(1));
        EXPECT_EQ(spectrum.picture(), rows({held, "....", trace, "...."})) << kind;
    }
}

TEST_F(SpectrumTest, MaximaAreHeldOnlyWhileDrawMaxAndClearedByItsChanges) {
    load(2, 50);
    // DrawMax is still off, so nothing is held.
    write(constant(40));
    EXPECT_EQ((*spectrum.PMaxBuffer())[0], 0) << "frozen while off";
    spectrum.SetDrawMax(true);
    write(constant(40));
    spectrum.SetAverage(2);
    EXPECT_EQ((*spectrum.PMaxBuffer())[0], 0) << "cleared by Average";
    write(constant(30));
    spectrum.SetStepX(2);
    EXPECT_EQ((*spectrum.PMaxBuffer())[0], 0) << "cleared by StepX";
    // The three paints come from the three writes. `SetAverage` and `SetStepX` clear the maxima
    // without a redraw.
    EXPECT_EQ(spectrum.paints, 3) << "one per frame: the clearing writes redraw nothing";
}

// The stretch from point a to point b - 1 between the vertical cursors, the end pixel left
// out, in PenColorHL.
struct HighlightCase {
    int a, b;
    ui::TColor colour;
    const char* row;
};

TEST_F(SpectrumTest, TheTraceBetweenTheVerticalCursorsTakesItsOwnColour) {
    load(6, 4);
    write(constant(1));
    // From 1 to 4 the segments of points 1 to 3 colour pixels 1 and 2. A range of one point, or a
    // reversed one, colours nothing. Lime matches the trace, so nothing stands out.
    const HighlightCase cases[] = {{1, 4, ui::clRed, "GRRGG."},
                                   {0, 5, ui::clRed, "RRRRG."},
                                   {3, 4, ui::clRed, "GGGGG."},
                                   {4, 1, ui::clRed, "GGGGG."},
                                   {1, 4, ui::clLime, "GGGGG."}};
    for (const HighlightCase& c : cases) {
        spectrum.VCursor1().SetValueEx(c.a);
        spectrum.VCursor2().SetValueEx(c.b);
        spectrum.SetPenColorHL(c.colour);
        // Brings the picture up to date so the new cursors and colour show.
        spectrum.UpToDate();
        EXPECT_EQ(ui::test::pixelGrid(spectrum.Surface(), 0, 2, 6, 1), std::string(c.row) + "\n")
            << c.a << ".." << c.b;
    }
}

TEST(SpectrumFaultTest, CursorPositionsWrittenBeforeLoadedAreLimitedToTheTrace) {
    CountingSpectrum spectrum;
    spectrum.SetBounds(0, 0, 6, 4);
    // Out-of-range positions are stored as written but limited to points 0 to 5 when drawn, so the
    // whole trace is highlighted.
    spectrum.VCursor1().SetValueEx(-300);
    spectrum.VCursor2().SetValueEx(5000);
    spectrum.SetPenColorHL(ui::clRed);
    spectrum.Loaded();
    EXPECT_EQ(spectrum.VCursor2().ValueEx(), 5000) << "kept as written";
    const TMemBuffer frame = constant(1);
    spectrum.SetBuffer(&frame);
    EXPECT_EQ(ui::test::pixelGrid(spectrum.Surface(), 0, 2, 6, 1), "RRRRG.\n");
}

TEST_F(SpectrumTest, DisableUpdateHoldsBackOnlyCursorAndMarkerGridRedraws) {
    load(4, 4);
    spectrum.SetDisableUpdate(true);
    // While DisableUpdate is on, these cursor and marker grid writes paint nothing.
    spectrum.VCursor1().SetValue(2);
    spectrum.HCursor1().SetVisible(true);
    spectrum.SetMarkerGrid(true);
    EXPECT_TRUE(spectrum.MarkerGrid());
    EXPECT_EQ(spectrum.paints, 0);
    // A frame still redraws.
    write(constant(1));
    EXPECT_EQ(spectrum.paints, 1);
    TLineCursor moved;
    moved.SetValue(3);
    spectrum.SetVCursor2(moved);
    EXPECT_EQ(spectrum.paints, 2) << "a cursor property write redraws regardless";
    spectrum.SetDisableUpdate(false);
    // Turning DisableUpdate off redraws once. Afterwards the cursor move and the grid change paint
    // once each, for 5 in all.
    EXPECT_EQ(spectrum.paints, 3);
    spectrum.VCursor1().SetValue(1);
    spectrum.SetMarkerGrid(false);
    EXPECT_EQ(spectrum.paints, 5);
}

TEST_F(SpectrumTest, TheSecondTraceIsDrawnInAquaOverTheFirst) {
    load(4, 4);
    spectrum.SetDrawImp(true);
    // The first trace of 0 lies on row 3 and the second trace of 2 on row 1.
    write(constant(0));
    const TMemBuffer second = constant(2);
    spectrum.SetBufferImp(&second);
    EXPECT_EQ(spectrum.picture(), rows({"....", "CCC.", "....", "GGG."}));
    const int paints = spectrum.paints;
    spectrum.SetBufferImp(nullptr);
    EXPECT_EQ(spectrum.paints, paints) << "a null second trace is ignored";
    spectrum.SetDrawImp(false);
    // Switching DrawImp off and on drops the second trace from the picture.
    spectrum.SetDrawImp(true);
    EXPECT_EQ(spectrum.picture(), rows({"....", "....", "....", "GGG."}))
        << "DrawImp puts the second trace below the picture";
}

TEST_F(SpectrumTest, ClearingBlanksTheTracesUntilTheNextFrame) {
    load(4, 4);
    spectrum.SetDrawImp(true);
    write(constant(0));
    const TMemBuffer second = constant(2);
    spectrum.SetBufferImp(&second);
    const int paints = spectrum.paints;
    // Clearing with false leaves the picture as it was until `UpToDate`, which then shows both
    // traces blank.
    spectrum.ClearSpectrImp(false);
    EXPECT_EQ(spectrum.paints, paints);
    EXPECT_EQ(spectrum.picture(), rows({"....", "CCC.", "....", "GGG."}));
    spectrum.UpToDate();
    EXPECT_EQ(spectrum.picture(), rows({"....", "....", "....", "...."}));

    write(constant(1));
    spectrum.ClearSpectr();
    // The three paints after the saved count are `UpToDate`, the write and `ClearSpectr`, which
    // also zeroes the buffer.
    EXPECT_EQ(spectrum.paints, paints + 3);
    EXPECT_EQ(spectrum.picture(), rows({"....", "....", "....", "...."}));
    EXPECT_EQ((*spectrum.Buffer())[0], 0);
}

TEST_F(SpectrumTest, ANullFramePutsEveryPointAtTheCorner) {
    load(3, 3, skSpectrum);
    write(constant(0));
    // The null frame is painted as a second redraw. It zeroes the buffer and puts every point in
    // column 0, a vertical line on the spectrum kind.
    spectrum.SetBuffer(nullptr);
    EXPECT_EQ(spectrum.paints, 2);
    EXPECT_EQ(spectrum.picture(), rows({"G..", "G..", "G.."}));
    EXPECT_EQ((*spectrum.Buffer())[1], 0);
}

TEST(SpectrumColourScaleTest, RunsFromBlackThroughCyanGreenAndYellowToRed) {
    const TJSpectrum spectrum(nullptr);
    // The 64 entries run in four steps of 16. Entries 0 to 15 rise from black to cyan by 16 a step
    // (15 × 16 = 240). Entries 16 to 31 lose blue, 47 reaches yellow, and 48 to 63 lose green down
    // to 15.
    const std::pair<int, ui::TColor> entries[] = {
        {0, ui::TColor::fromRgb(0, 0, 0)},      {15, ui::TColor::fromRgb(0, 240, 240)},
        {16, ui::TColor::fromRgb(0, 255, 255)}, {31, ui::TColor::fromRgb(0, 255, 15)},
        {32, ui::TColor::fromRgb(0, 255, 0)},   {47, ui::TColor::fromRgb(240, 255, 0)},
        {48, ui::TColor::fromRgb(255, 255, 0)}, {63, ui::TColor::fromRgb(255, 15, 0)}};
    for (const auto& [index, colour] : entries) {
        EXPECT_EQ(spectrum.ColorScale(index), colour) << index;
    }
}

// The history row shows each point's height above Porog (a = v + 2) on the colour scale;
// columns between points keep what scrolled up into them.
TEST_F(SpectrumTest, TheScrollHistoryColoursEachPointByItsHeightAboveTheThreshold) {
    // With step 2 on width 5, points sit at columns 0, 2 and 4 of the bottom row 99.
    load(5, 100, skScroll);
    spectrum.SetStepX(2);
    spectrum.SetBackColor(ui::clBlue);
    spectrum.SetPorog(5);
    // The value 3 is below Porog 5 and shows the back colour. 14 gives 14 - 5 + 2 = 11. 99 gives
    // 96, limited to the last entry, 63.
    write(frameOf({3, 14, 99}));
    const ui::TColor expected[] = {ui::clBlue, ui::clBlack, spectrum.ColorScale(11), ui::clBlack,
                                   spectrum.ColorScale(63)};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(spectrum.shown(x, 99), expected[x]) << x;
    }
    // Each new frame pushes the history up one row.
    write(frameOf({0, 0, 0}));
    EXPECT_EQ(spectrum.shown(4, 98), spectrum.ColorScale(63)) << "moved up one row";
}

TEST_F(SpectrumTest, TheWaterfallTakesWaterNumberPointsAtTheirColumns) {
    load(9, 4, skWaterFall);
    // Step 2 gives 5 points at columns 0 to 8, and WaterNumber follows that count. With no shift,
    // the row sits at 4 - 1 - 2 = 1, and the line leaves out its last pixel.
    spectrum.SetStepX(2);
    spectrum.SetShiftX(0);
    spectrum.SetShiftY(0);
    write(constant(2));
    EXPECT_EQ(spectrum.picture(), rows({".........", "GGGGGGGG.", ".........", "........."}));
    // Points past the frame's own are zero, and off the picture here.
    spectrum.SetWaterNumber(9);
    write(constant(2));
    // Nine points reach past column 8, so the row fills the width.
    EXPECT_EQ(spectrum.picture(), rows({".........", "GGGGGGGGG", ".........", "........."}));
}

TEST_F(SpectrumTest, PorogRedrawsAndNextKindCyclesThroughTheFourKinds) {
    load(4, 4);
    spectrum.SetPorog(0);
    // Setting Porog redraws once.
    EXPECT_EQ(spectrum.paints, 1);
    // From skWave, `NextKind` steps through all four kinds and comes back to skWave.
    for (TCRTScreenKind kind : {skSpectrum, skScroll, skWaterFall, skWave}) {
        spectrum.NextKind();
        EXPECT_EQ(spectrum.Kind(), kind);
    }
}

TEST(SpectrumFaultTest, FramesBeforeLoadedAreDropped) {
    TJSpectrum spectrum(nullptr);
    spectrum.SetBounds(0, 0, 4, 4);
    spectrum.SetAverage(3);
    spectrum.SetKind(skScroll);
    const TMemBuffer frame = constant(2);
    spectrum.SetBuffer(&frame);
    spectrum.SetBufferImp(&frame);
    spectrum.SetBuffer(nullptr);
    spectrum.ClearSpectr();
    spectrum.ClearSpectrImp(true);
    // Before `Loaded`, frames, clears and the null frame leave the buffer at 0.
    EXPECT_EQ((*spectrum.Buffer())[0], 0);
    spectrum.Loaded();
    spectrum.SetbfGlide(false);
    spectrum.ClearSpectr();
    spectrum.ClearSpectrImp(true);
    spectrum.SetBuffer(&frame);
    // After `Loaded`, the same frame reaches the buffer at once.
    EXPECT_EQ((*spectrum.Buffer())[0], 2);
}

} // namespace
} // namespace display
