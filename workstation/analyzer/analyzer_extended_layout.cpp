// The analyzer's two layouts: the design's 401-pixel spectrum and the wide 801-pixel one,
// with every control rearranged around it.
#include "workstation/analyzer/analyzer_form.h"

#include "display/bi_text.h"
#include "display/histo.h"
#include "display/j_spectrum.h"
#include "platform/ui/bitmap_image.h"

#include <array>

namespace workstation {
namespace {

// Which one of a control's four bounds a table row sets. place() turns it into the matching setter
// call.
enum class Side { Left, Top, Width, Height };

// One row of the layout table. It holds a control looked up by name, one bound, and the value that
// bound takes in the normal layout and in the wide one.
struct Placement {
    const char* name;
    Side side;
    int normal;
    int extended;
};

// A control's side in both layouts; what is not listed stays as it is.
// Beyond the table of the two layouts, the antenna buttons and the layout mark go down
// with the row under the screen, which the wide screen would otherwise cover; the scan
// row, the extract, queue and reset buttons and the distortion readout take the room each
// layout leaves free in what shows of the control panel and the row under the screen.
constexpr Placement kPlacements[] = {
    {"paControl", Side::Top, 285, 495},
    {"paControl", Side::Width, 682, 1082},
    {"paSpectr", Side::Height, 284, 494},
    {"Bevel1", Side::Width, 680, 1080},
    {"Bevel2", Side::Width, 680, 1080},
    {"btxAKF", Side::Left, 479, 879},
    {"shAKF", Side::Left, 479, 879},
    {"laContrastAKF", Side::Left, 523, 923},
    {"tbContrast", Side::Left, 503, 903},
    {"tbAverageAKF", Side::Left, 503, 903},
    {"laAverageAKF", Side::Left, 529, 929},
    {"btxLog", Side::Left, 425, 825},
    {"btxBand01", Side::Left, 425, 825},
    {"btxBand02", Side::Left, 425, 825},
    {"btxBand04", Side::Left, 425, 825},
    {"btxBand05", Side::Left, 425, 825},
    {"btxBand06", Side::Left, 425, 825},
    {"btxAM", Side::Left, 425, 825},
    {"btxCW", Side::Left, 425, 825},
    {"btxUSB", Side::Left, 425, 825},
    {"btxLSB", Side::Left, 425, 825},
    {"btxSpectrAverage", Side::Left, 425, 825},
    {"btxMax", Side::Left, 425, 825},
    {"btxHisto", Side::Left, 425, 825},
    {"seSpectrAverage", Side::Left, 426, 826},
    {"cbSpectrAverage", Side::Left, 426, 826},
    {"btxLeft", Side::Top, 250, 460},
    {"btxFreq", Side::Top, 247, 457},
    {"btxFreq", Side::Left, 153, 353},
    {"btxRight", Side::Top, 250, 460},
    {"btxRight", Side::Left, 394, 794},
    {"imgLeft", Side::Top, 242, 452},
    {"imgRight", Side::Top, 242, 452},
    {"imgRight", Side::Left, 418, 818},
    {"imgMiddle", Side::Top, 240, 450},
    {"imgMiddle", Side::Left, 218, 418},
    {"btxAGC", Side::Top, 264, 474},
    {"btxAnt", Side::Top, 264, 474},
    {"btxAKC", Side::Top, 264, 474},
    {"btxAmpIF", Side::Top, 264, 474},
    {"btxAmpIF", Side::Left, 335, 535},
    {"laIsRecord", Side::Top, 245, 455},
    {"laDistortion", Side::Top, 245, 455},
    {"laAKC", Side::Top, 272, 482},
    {"laAKC", Side::Left, 147, 347},
    {"laIsOpu", Side::Top, 240, 450},
    {"laIsOpu", Side::Left, 296, 496},
    {"laBandLF", Side::Top, 255, 465},
    {"laBandLF", Side::Left, 294, 494},
    {"laClientAK_Channel", Side::Top, 235, 445},
    {"laClientAK_Channel", Side::Left, 456, 656},
    {"clockSession", Side::Top, 248, 458},
    {"clockSession", Side::Left, 334, 734},
    {"vnBeatTone", Side::Top, 266, 476},
    {"vnBeatTone", Side::Left, 408, 638},
    {"shScanPause", Side::Top, 269, 479},
    {"shScanPause", Side::Left, 462, 662},
    {"shSessionStart", Side::Top, 234, 444},
    {"shNetAnlzrConnected", Side::Top, 234, 444},
    {"shAutoRecord", Side::Top, 240, 450},
    {"gaugeAmpIF", Side::Left, 260, 490},
    {"biReturningSize", Side::Left, 220, 420},
    {"imgHorz", Side::Top, 230, 440},
    {"imgHorz", Side::Width, 401, 801},
    {"imgScale", Side::Height, 214, 424},
    {"bsRecord", Side::Left, 332, 532},
    {"bsStart", Side::Left, 408, 808},
    {"bsDecods", Side::Left, 513, 713},
    {"tbAttHF", Side::Left, 161, 331},
    {"laAttHF", Side::Left, 172, 342},
    {"laAttHF2", Side::Left, 162, 332},
    {"ValCod1", Side::Left, 194, 394},
    {"LevelDisp1", Side::Left, 262, 492},
    {"tbAmpIF", Side::Left, 256, 486},
    {"tbBeatTone", Side::Left, 397, 637},
    {"laBeatTone", Side::Left, 418, 658},
    {"tbAmpLF", Side::Left, 395, 635},
    {"laAmpLF", Side::Left, 394, 634},
    {"btxAnt0", Side::Top, 264, 474},
    {"btxAnt1", Side::Top, 264, 474},
    {"btxAnt2", Side::Top, 264, 474},
    // Above the right-edge pointer, which points at the screen's last column.
    {"btxExtendedSpectr", Side::Top, 227, 437},
    {"btxExtendedSpectr", Side::Left, 425, 825},
    {"laDistortion", Side::Left, 462, 140},
    {"bsQueue", Side::Left, 620, 800},
    {"bsQueue", Side::Top, 58, 30},
    {"bsResetKC", Side::Left, 620, 800},
    {"bsResetKC", Side::Top, 30, 2},
    {"btxRetrainDown", Side::Left, 542, 160},
    {"btxRetrainDown", Side::Top, 2, 88},
    {"btxRetrainPause", Side::Left, 568, 186},
    {"btxRetrainPause", Side::Top, 2, 88},
    {"btxRetrainUp", Side::Left, 594, 212},
    {"btxRetrainUp", Side::Top, 2, 88},
    {"biIsScanList", Side::Left, 542, 240},
    {"biIsScanList", Side::Top, 26, 88},
    {"laIsScanList", Side::Left, 558, 256},
    {"laIsScanList", Side::Top, 26, 88},
    {"biIsScanRange", Side::Left, 542, 240},
    {"biIsScanRange", Side::Top, 42, 104},
    {"laIsScanRange", Side::Left, 558, 256},
    {"laIsScanRange", Side::Top, 42, 104},
    {"biScanByTimer", Side::Left, 542, 376},
    {"biScanByTimer", Side::Top, 58, 88},
    {"laScanByTimer", Side::Left, 558, 392},
    {"laScanByTimer", Side::Top, 58, 88},
};

// Sets one bound through its own setter, so a row moves or resizes only along the side it names
// and leaves the other three as they are.
void place(ui::Control& control, Side side, int value) {
    switch (side) {
    case Side::Left:
        control.SetLeft(value);
        break;
    case Side::Top:
        control.SetTop(value);
        break;
    case Side::Width:
        control.SetWidth(value);
        break;
    case Side::Height:
        control.SetHeight(value);
        break;
    }
}

// The readout row, left to right, with its widths in both layouts.
struct Readout {
    // A label in the readout row, with its width in the normal layout and in the wide layout.
    const char* name;
    int normalWidth;
    int extendedWidth;
};
// Each mark and frequency readout grows by 15 pixels in the wide layout, and vlaMax grows by 20.
// The three level labels keep 80, apart from laLevelDiff, which widens from 70 to 80; they are
// only shown in the wide layout.
constexpr std::array<Readout, 8> kReadouts = {{{"vlaMark1", 81, 96},
                                               {"vlaDeltaFreq", 85, 100},
                                               {"vlaMark2", 81, 96},
                                               {"vlaFreqOfMax", 83, 98},
                                               {"vlaMax", 58, 78},
                                               {"laLevelMark1", 80, 80},
                                               {"laLevelMark2", 80, 80},
                                               {"laLevelDiff", 70, 80}}};

} // namespace

// Rows are applied in table order. A control listed more than once therefore gets every side it
// names, and a control absent from the table keeps its bounds. FACF is created in code rather than
// by the design, so it is moved here by hand, 400 pixels like the AKF controls (480 becomes 880).
void TAnalyzerForm::applyLayoutTable(bool extended) {
    for (const Placement& placement : kPlacements) {
        place(control<ui::Control>(placement.name), placement.side,
              extended ? placement.extended : placement.normal);
    }
    FACF->SetLeft(extended ? 880 : 480);
}

// Rebuilds the button column from the top down. btxLog sits one of its own heights plus 2 below
// the top, and each next button starts where the one above ends. For example, with 20-pixel
// buttons: btxLog at 22, btxBand01 at 42, btxBand02 at 62.
void TAnalyzerForm::stackButtonColumn() {
    auto& log = control<ui::Control>("btxLog");
    log.SetTop(log.Height() + 2);
    const ui::Control* previous = &log;
    for (const char* name :
         {"btxBand01", "btxBand02", "btxBand04", "btxBand05", "btxBand06", "btxAM", "btxCW",
          "btxUSB", "btxLSB", "btxSpectrAverage", "btxMax", "btxHisto"}) {
        auto& button = control<ui::Control>(name);
        button.SetTop(previous->Top() + previous->Height());
        previous = &button;
    }
    // The averaging count list drops down level with its button, wherever the stacking left that
    // button.
    control<ui::Control>("cbSpectrAverage").SetTop(control<ui::Control>("btxSpectrAverage").Top());
}

// Widths and the bold face are set before any left is set, because the wide branch chains each
// left off the previous control's width. The normal branch returns early with fixed lefts and
// leaves vlaMark1 where it stands.
void TAnalyzerForm::chainReadoutRow(bool extended) {
    for (const Readout& readout : kReadouts) {
        auto& label = control<ui::Control>(readout.name);
        ui::Font font = label.Font();
        // Bold in the wide layout. FontStyles(0) clears every style in the normal layout.
        font.Style = extended ? ui::FontStyles(ui::fsBold) : ui::FontStyles(0);
        label.SetFont(font);
        label.SetWidth(extended ? readout.extendedWidth : readout.normalWidth);
    }
    for (const char* name : {"laLevelMark1", "laLevelMark2", "laLevelDiff"}) {
        // The three level labels show only in the wide layout, where the chain below makes room
        // for them.
        control<ui::Control>(name).SetVisible(extended);
    }
    if (!extended) {
        const std::array<std::pair<const char*, int>, 8> lefts = {{{"vlaDeltaFreq", 110},
                                                                   {"vlaMark2", 197},
                                                                   {"vlaFreqOfMax", 280},
                                                                   {"vlaMax", 365},
                                                                   {"brdrMark1", 108},
                                                                   {"brdrDeltaFreq", 195},
                                                                   {"brdrMark2", 277},
                                                                   {"brdrFreqOfMax", 363}}};
        for (const auto& [name, left] : lefts) {
            control<ui::Control>(name).SetLeft(left);
        }
        return;
    }
    // The level labels join the delta-frequency row, so all three share its top.
    const int deltaTop = control<ui::Control>("vlaDeltaFreq").Top();
    for (const char* name : {"laLevelMark1", "laLevelDiff", "laLevelMark2"}) {
        control<ui::Control>(name).SetTop(deltaTop);
    }
    auto& levelMark = control<ui::Control>("laLevelMark");
    // laLevelMark ends the chain on vlaMax's row, and it is recoloured each time the wide layout
    // is applied.
    levelMark.SetTop(control<ui::Control>("vlaMax").Top());
    ui::Font font = levelMark.Font();
    font.Color = ui::clMoneyGreen;
    levelMark.SetFont(font);
    // Each control starts where the previous one ends. With vlaMark1 at left L and 96 wide,
    // laLevelMark1 starts at L+96 and brdrMark1 at L+176, since laLevelMark1 is 80 wide.
    const ui::Control* previous = &control<ui::Control>("vlaMark1");
    for (const char* name : {"laLevelMark1", "brdrMark1", "vlaDeltaFreq", "laLevelDiff",
                             "brdrDeltaFreq", "vlaMark2", "laLevelMark2", "brdrMark2",
                             "vlaFreqOfMax", "brdrFreqOfMax", "vlaMax", "brdrMax", "laLevelMark"}) {
        auto& next = control<ui::Control>(name);
        next.SetLeft(previous->Left() + previous->Width());
        previous = &next;
    }
}

// Order matters. The band table and window size come first, then the control table, then the
// button column. The screen bounds and markers come next, then the readout row, which chains off
// the new widths. The right edge is placed last of all, off the new screen size, and only then are
// the settings replayed onto the resized screen.
void TAnalyzerForm::SetExtendedSpectr(bool value) {
    // A second write of the same layout moves nothing: scaling the markers and the
    // threshold again would double them.
    const bool changed = value != FExtendedSpectr;
    FExtendedSpectr = value;
    control<ui::BitmapLamp>("biExtendedSpectr").SetOn(value);
    control<display::TBiText>("btxExtendedSpectr").SetColor(value ? ui::clBlue : ui::clLime);
    // Picks the band-step table for this layout and the current receiver type. Init later reads
    // its first entry to place the markers.
    FparrBandDiscret = &BandDiscret(value, FRpuType);
    applyWindowSize();
    applyLayoutTable(value);
    auto& info = control<ui::Control>("brdrInfo");
    // In the wide layout the info border spans the screen plus the button column's width, e.g. 800
    // + a 40-pixel btxLog gives 840. In the normal layout it is a fixed 400.
    info.SetWidth(value ? control<ui::Control>("btxLog").Width() + 800 : 400);
    // Only the wide layout restacks the button column and moves laRpuType to btxAmpIF's row, under
    // the column's left edge.
    if (value) {
        stackButtonColumn();
        auto& type = control<ui::Control>("laRpuType");
        type.SetTop(control<ui::Control>("btxAmpIF").Top());
        type.SetLeft(control<ui::Control>("btxHisto").Left());
    }

    display::TLineCursor& marker1 = FCRT->VCursor1();
    display::TLineCursor& marker2 = FCRT->VCursor2();
    if (value) {
        // The screen doubles to 801 by 420. Its half width, 801/2 = 400, becomes the centre used
        // by Init and the markers.
        FCRT->SetBounds(FCRT->Left(), FCRT->Top(), 801, 420);
        FHalfWidth = FCRT->Width() / 2;
        if (changed) {
            // Doubling keeps each marker over the same part of the spectrum, e.g. 100 becomes 200.
            // Doubling only happens on a real change of layout.
            marker1.SetValue(marker1.Value() * 2);
            marker2.SetValue(marker2.Value() * 2);
        }
    } else {
        if (changed) {
            // Halving is integer division and drops odd remainders, e.g. 301 becomes 150, so a
            // round trip can move a marker by one column.
            marker1.SetValue(marker1.Value() / 2);
            marker2.SetValue(marker2.Value() / 2);
        }
        FCRT->SetBounds(FCRT->Left(), FCRT->Top(), 401, 210);
        // The normal centre is fixed at 200 rather than taken from the 401-pixel width.
        FHalfWidth = 200;
    }
    chainReadoutRow(value);
    auto& rightEdge = control<ui::Control>("brdrSpectrRight");
    if (value) {
        const auto& histo = control<ui::Control>("btxHisto");
        // The right-edge border sits just past the screen's last column, under btxHisto, and it
        // shows only in the wide layout.
        rightEdge.SetLeft(FCRT->Left() + FCRT->Width());
        rightEdge.SetTop(histo.Top() + histo.Height());
    }
    rightEdge.SetVisible(value);
    // Scaled together with the screen, e.g. 96 becomes 192 going wide and 193 becomes 96 coming
    // back. Without a change, the value stays as it is.
    const int threshold = !changed ? FCRT_Porog : (value ? FCRT_Porog * 2 : FCRT_Porog / 2);

    // These run after the new bounds, markers and readout row are in place. Each setter is passed
    // the value the form already holds.
    SetIsLogarithm(FIsLogarithm);
    SetAmpIF(FAmpIF);
    SetAttHF(FAttHF);
    SetVSetkaShift(FNormLevelRpu);
    AlignHorzScale();
    SetcBasisLevel(FcBasisLevel);
    // Scroll height follows the screen: 210 in the wide layout, 105 in the normal one.
    FCRT->SetScrollHeight(FCRT->Height() / 2);
    SetCRT_Porog(threshold);
    FCRT->SetKind(FCRT->Kind());
}

} // namespace workstation
