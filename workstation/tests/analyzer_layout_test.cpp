/*
 * Checks the analyzer window's geometry in its normal and wide layouts, which SetExtendedSpectr
 * switches between. It covers the sizes and places of the spectrum screen and its neighbours, and
 * the client size for each switch combination. It also checks how marker and threshold positions
 * scale when the layout changes, whether button captions fit, how the readout row is chained, and
 * the Hz-per-pixel table. Several tests switch layouts back and forth on one form, so each case
 * also checks the change from the state before it.
 */
#include "workstation/tests/analyzer_fixture.h"

#include "display/bi_state.h"
#include "display/bi_text.h"
#include "display/histo.h"
#include "display/j_spectrum.h"
#include "platform/ui/label.h"

namespace workstation::test {
namespace {

using AnalyzerLayoutTest = AnalyzerTest;

// The screen as the window makes it: the spectrum glides, and the scroll kind keeps its
// history in the top 96 rows.
TEST_F(AnalyzerLayoutTest, TheScreenStartsGlidingWithItsScrollHistory) {
    EXPECT_TRUE(form->CRT().bfGlide());
    EXPECT_EQ(form->CRT().ScrollHeight(), 96);
}

TEST_F(AnalyzerLayoutTest, ExtendedLayoutDoublesTheScreenAndMovesTheControls) {
    form->SetExtendedSpectr(true);
    // With 801 columns and HalfWidth 400, the centre column has 400 columns on each side, and the
    // scroll history takes half of the 420 rows.
    EXPECT_EQ(form->CRT().Width(), 801);
    EXPECT_EQ(form->CRT().Height(), 420);
    EXPECT_EQ(form->CRT().ScrollHeight(), 210);
    EXPECT_EQ(form->HalfWidth(), 400);
    EXPECT_EQ(control<ui::Control>("paControl").Top(), 495);
    EXPECT_EQ(control<ui::Control>("paControl").Width(), 1082);
    EXPECT_EQ(control<ui::Control>("imgHorz").Top(), 440);
    EXPECT_EQ(control<ui::Control>("imgHorz").Width(), 801);
    EXPECT_EQ(control<ui::Control>("btxFreq").Left(), 353);
    EXPECT_EQ(control<ui::Control>("btxFreq").Top(), 457);
    EXPECT_EQ(control<ui::Control>("bsStart").Left(), 808);
    EXPECT_EQ(form->ACF().Left(), 880);
    // The button column starts one button height plus 2 below the top, and each next button sits
    // right under the one before, with no gap.
    const ui::Control* previous = &control<ui::Control>("btxLog");
    EXPECT_EQ(previous->Top(), previous->Height() + 2);
    for (const char* name :
         {"btxBand01", "btxBand02", "btxBand04", "btxBand05", "btxBand06", "btxAM", "btxCW",
          "btxUSB", "btxLSB", "btxSpectrAverage", "btxMax", "btxHisto"}) {
        const auto& button = control<ui::Control>(name);
        EXPECT_EQ(button.Top(), previous->Top() + previous->Height()) << name;
        previous = &button;
    }
    // The layout button shows the wide state in blue.
    EXPECT_EQ(control<display::TBiText>("btxExtendedSpectr").Color(), ui::clBlue);
}

TEST_F(AnalyzerLayoutTest, WindowSizeFollowsHistoAndFullHeight) {
    struct Case {
        bool extended, histo, fullHeight;
        int clientWidth, clientHeight;
    };
    // Wide with the histogram is 1082 wide, and 205 less without it; full height adds 32 rows; the
    // normal layout with the histogram is 682 by 403.
    const Case cases[] = {{true, true, false, 1082, 613},
                          {true, false, false, 877, 613},
                          {true, true, true, 1082, 645},
                          {false, true, false, 682, 403}};
    // Rows run in order on one form, so each row also checks the switch from the row before.
    for (const Case& each : cases) {
        form->SetExtendedSpectr(each.extended);
        form->SetIsHisto(each.histo);
        form->SetReTurningSize(each.fullHeight);
        EXPECT_EQ(form->ClientWidth(), each.clientWidth);
        EXPECT_EQ(form->ClientHeight(), each.clientHeight);
    }
}

TEST_F(AnalyzerLayoutTest, MarkersAndThresholdKeepTheirMeaningAcrossLayouts) {
    // Wide positions are twice the normal ones: 100 and 300 become 200 and 600, and threshold 48
    // becomes 96, with the screen's own threshold at twice that, 192.
    form->CRT().VCursor1().SetValue(100);
    form->CRT().VCursor2().SetValue(300);
    form->SetCRT_Porog(48);
    form->SetExtendedSpectr(true);
    EXPECT_EQ(form->CRT().VCursor1().Value(), 200);
    EXPECT_EQ(form->CRT().VCursor2().Value(), 600);
    EXPECT_EQ(form->CRT_Porog(), 96);
    EXPECT_EQ(form->CRT().Porog(), 192);
    // Going back halves and truncates, so 601 gives 300, the same as 600.
    form->CRT().VCursor2().SetValue(601);
    form->SetExtendedSpectr(false);
    EXPECT_EQ(form->CRT().VCursor1().Value(), 100);
    EXPECT_EQ(form->CRT().VCursor2().Value(), 300);
    EXPECT_EQ(form->HalfWidth(), 200);
    EXPECT_EQ(form->CRT_Porog(), 48);
}

// The channel writes the layout once, but a second write must not scale again.
// The pointers' tips (each picture's first column) mark the screen's left edge, centre
// and last column, and the level strip starts on the screen's top row, in both layouts.
TEST_F(AnalyzerLayoutTest, PointersAndLevelStripLineUpWithTheScreen) {
    for (const bool extended : {true, false}) {
        SCOPED_TRACE(extended ? "wide" : "normal");
        form->SetExtendedSpectr(extended);
        const display::TJSpectrum& screen = form->CRT();
        EXPECT_EQ(control<ui::Control>("imgLeft").Left(), screen.Left());
        EXPECT_EQ(control<ui::Control>("imgMiddle").Left(), screen.Left() + form->HalfWidth());
        // The right pointer marks the last column, Left + Width - 1, not the column one past it.
        EXPECT_EQ(control<ui::Control>("imgRight").Left(), screen.Left() + screen.Width() - 1);
        EXPECT_EQ(control<ui::Control>("imgScale").Top(), screen.Top());
    }
}

TEST_F(AnalyzerLayoutTest, SecondWriteOfTheSameLayoutScalesNothing) {
    form->CRT().VCursor1().SetValue(100);
    form->CRT().VCursor2().SetValue(300);
    form->SetCRT_Porog(48);
    form->SetExtendedSpectr(true);
    form->SetExtendedSpectr(true);
    // The repeated write leaves 200, 600 and 96 as the first write made them.
    EXPECT_EQ(form->CRT().VCursor1().Value(), 200);
    EXPECT_EQ(form->CRT().VCursor2().Value(), 600);
    EXPECT_EQ(form->CRT_Porog(), 96);
}

// A two-picture button's caption, centred as it paints it, clears the face's outline and
// two-pixel bevel by two pixels either side in both layouts.
TEST_F(AnalyzerLayoutTest, ButtonCaptionsClearTheirFrames) {
    // kFrame is the one-pixel outline plus the two-pixel bevel; with the clearance on both sides,
    // a caption may be at most the width minus 10 pixels.
    constexpr int kFrame = 3;
    constexpr int kClearance = 2;
    for (const bool extended : {false, true}) {
        form->SetExtendedSpectr(extended);
        for (auto* child : form->findChildren<QWidget*>()) {
            auto* button = dynamic_cast<display::TBiState*>(child);
            // Only two-picture buttons that have a caption are measured.
            if (button == nullptr || button->Text().isEmpty()) {
                continue;
            }
            // A 1 by 1 bitmap serves only as a canvas that measures text in the button's font.
            ui::Bitmap scratch(1, 1);
            scratch.Canvas().Font = button->Font();
            EXPECT_LE(scratch.Canvas().TextWidth(button->Text()),
                      button->Width() - 2 * (kFrame + kClearance))
                << button->Name().toStdString() << (extended ? ", extended" : ", normal");
        }
    }
}

TEST_F(AnalyzerLayoutTest, ReadoutRowIsChainedInBold) {
    form->SetExtendedSpectr(true);
    // These widths and the bold style belong to the wide layout; the normal layout below hides the
    // level difference and narrows vlaMax to 58 at 365, without bold.
    const std::pair<const char*, int> widths[] = {
        {"vlaMark1", 96}, {"vlaDeltaFreq", 100}, {"vlaMark2", 96},     {"vlaFreqOfMax", 98},
        {"vlaMax", 78},   {"laLevelMark1", 80},  {"laLevelMark2", 80}, {"laLevelDiff", 80}};
    for (const auto& [name, width] : widths) {
        EXPECT_EQ(control<ui::Label>(name).Width(), width) << name;
        EXPECT_TRUE(control<ui::Label>(name).Font().Style & ui::fsBold) << name;
    }
    const char* chain[] = {"vlaMark1",    "laLevelMark1",  "brdrMark1",     "vlaDeltaFreq",
                           "laLevelDiff", "brdrDeltaFreq", "vlaMark2",      "laLevelMark2",
                           "brdrMark2",   "vlaFreqOfMax",  "brdrFreqOfMax", "vlaMax",
                           "brdrMax",     "laLevelMark"};
    // Each control starts where the one before it ends, so a width change in any of them moves all
    // that follow.
    for (size_t i = 1; i < std::size(chain); ++i) {
        const auto& before = control<ui::Control>(chain[i - 1]);
        EXPECT_EQ(control<ui::Control>(chain[i]).Left(), before.Left() + before.Width())
            << chain[i];
    }
    EXPECT_TRUE(control<ui::Label>("laLevelDiff").Visible());
    form->SetExtendedSpectr(false);
    EXPECT_FALSE(control<ui::Label>("laLevelDiff").Visible());
    EXPECT_EQ(control<ui::Label>("vlaMax").Left(), 365);
    EXPECT_EQ(control<ui::Label>("vlaMax").Width(), 58);
    EXPECT_FALSE(control<ui::Label>("vlaMax").Font().Style & ui::fsBold);
}

TEST_F(AnalyzerLayoutTest, ResolutionTableByLayoutAndReceiver) {
    struct Case {
        bool extended;
        int rpuType;
        std::array<float, 5> hzPerPixel;
    };
    // Each next sub-band halves the resolution, the wide layout halves every value (21.542969 to
    // 10.771484), and receiver type 1 is slightly coarser.
    const Case cases[] = {
        {false, 0, {21.542969f, 10.771484f, 5.385742f, 2.692871f, 1.346436f}},
        {false, 1, {21.616629f, 10.808314f, 5.404157f, 2.702079f, 1.351039f}},
        {true, 0, {10.771484f, 5.385742f, 2.692871f, 1.346436f, 0.673218f}},
        {true, 1, {10.808314f, 5.404157f, 2.702079f, 1.351039f, 0.675520f}},
    };
    for (const Case& each : cases) {
        form->SetExtendedSpectr(each.extended);
        form->SetRpuType(each.rpuType);
        for (int subBand = 0; subBand < 5; ++subBand) {
            form->SetSubBand(subBand);
            EXPECT_FLOAT_EQ(form->HzPerPixel(), each.hzPerPixel[size_t(subBand)])
                << each.extended << " " << each.rpuType << " " << subBand;
        }
    }
}

} // namespace
} // namespace workstation::test
