// The analyzer's spectrum screen: background, status texts, grid and level markers, and
// the scales and readouts beside it kept in step with the receiver's settings.
#include "workstation/analyzer/analyzer_form.h"

#include "display/bi_text.h"
#include "display/j_spectrum.h"
#include "display/mem_canvas.h"
#include "display/sm_image.h"
#include "platform/core/rounding.h"
#include "platform/ui/format.h"
#include "platform/ui/label.h"
#include "platform/ui/resource_bitmaps.h"
#include "platform/ui/track_bar.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace workstation {
namespace {

// Half the shown span in Hz, indexed by sub-band. It is used for the edge readouts, the scale
// alignment and the cursor rescale.
constexpr std::array<int, 5> kHalfSpan = {4309, 2154, 1077, 538, 269};
const std::array<const char*, 5> kBandCaption = {"8 кГц", "4 кГц", "2 кГц", "1 кГц", "0.5 кГц"};
const std::array<const char*, 5> kBandButton = {"btxBand01", "btxBand02", "btxBand04", "btxBand05",
                                                "btxBand06"};

// Hz per pixel for each sub-band, picked by BandDiscret. Each entry is half the one before, and
// each extended table is the normal one shifted by a sub-band.
constexpr std::array<float, 5> kNormal = {21.542969f, 10.771484f, 5.385742f, 2.692871f, 1.346436f};
constexpr std::array<float, 5> kNormalType1 = {21.616629f, 10.808314f, 5.404157f, 2.702079f,
                                               1.351039f};
constexpr std::array<float, 5> kExtended = {10.771484f, 5.385742f, 2.692871f, 1.346436f, 0.673218f};
constexpr std::array<float, 5> kExtendedType1 = {10.808314f, 5.404157f, 2.702079f, 1.351039f,
                                                 0.675520f};

constexpr ui::TColor kGridGrey{0x808080};
constexpr ui::TColor kLevelMarkerPen = ui::clMoneyGreen;
constexpr ui::TColor kBaseMarkerPen{0x00FFFF};

// The hundredths of a dB kept beside a level marker's value.
int hundredths(float value) {
    // 3.456 dB is kept as 346.
    return platform::roundToInt(double(value) * 100.0);
}

// A status text at its place in the layout, moved left where it would run past the
// screen's right edge: "Обнаружил !" at 700 of the wide screen's 801 columns would.
void textAt(ui::Canvas& canvas, int screenWidth, int x, int y, int height, ui::TColor color,
            bool bold, const QString& text) {
    // Pixels kept clear at the right edge.
    constexpr int kRightMargin = 4;
    canvas.Font.Height = height;
    canvas.Font.Color = color;
    if (bold) {
        // Bold is only added here; CRTBackPaint resets the style at the start of each picture.
        canvas.Font.Style |= ui::fsBold;
    }
    // The text starts no further right than width - margin - text width, and never left of 0. At
    // 801 columns, a 120-pixel text asked for at 700 starts at 677.
    const int lastPlace = screenWidth - kRightMargin - canvas.TextWidth(text);
    canvas.TextOut(std::max(0, std::min(x, lastPlace)), y, text);
}

} // namespace

// Returns a reference to one of four static tables: extended or normal, receiver type 1 or any
// other type.
const std::array<float, 5>& TAnalyzerForm::BandDiscret(bool extended, int rpuType) {
    if (extended) {
        return rpuType == 1 ? kExtendedType1 : kExtended;
    }
    return rpuType == 1 ? kNormalType1 : kNormal;
}

int TAnalyzerForm::HalfSpan(int subBand) {
    // Sub-bands outside 0..4 take the nearest end of the table.
    return kHalfSpan[size_t(std::clamp(subBand, 0, 4))];
}

float TAnalyzerForm::HzPerPixel() const {
    // Needs FSubBand in 0..4, and FparrBandDiscret set by SetRpuType before the first call.
    return (*FparrBandDiscret)[size_t(FSubBand)];
}

int TAnalyzerForm::ShiftAllAtt() const {
    // Gain below 71 adds its shortfall to the HF attenuation: FAmpIF 60 and FAttHF 12 give 12 + 11
    // = 23. At 71 or above, only the 12 remains.
    return FAmpIF < 71 ? FAttHF + (71 - FAmpIF) : FAttHF;
}

int TAnalyzerForm::columnFrequency(int column) const {
    // With 1000000 Hz, a centre of 200, 10 Hz per pixel and column 150, the result is 1000000 -
    // 500 = 999500.
    return FFrequency - platform::roundToInt((FHalfWidth - column) * double(HzPerPixel()));
}

void TAnalyzerForm::repaintUnlessStarted() {
    // While started, the running picture updates anyway; only a stopped screen is repainted here.
    if (!FStart) {
        FCRT->UpToDate();
    }
}

void TAnalyzerForm::CRTBackPaint() {
    // A fill and texts that the history would cover at once cost a frame's copy for
    // nothing.
    if (FCRT->HistoryCoversPicture()) {
        return;
    }
    ui::Canvas& canvas = FCRT->Canvas();
    canvas.Pen.Color = ui::clBlack;
    canvas.Pen.Mode = ui::pmCopy;
    canvas.Pen.Style = ui::psSolid;
    canvas.Brush.Color = ui::clBlack;
    canvas.Brush.Style = ui::bsSolid;
    canvas.FillRect(ui::Rect{0, 0, FCRT->Width(), FCRT->Height()});
    // The texts go over a solid black cell; bold starts afresh on every picture, so one
    // picture never depends on the one before.
    canvas.Font.Style = 0;
    const bool wide = FExtendedSpectr;
    const int screenWidth = FCRT->Width();
    // Only control signals 1 and 6 have a text.
    if (FControlSignal == 1) {
        textAt(canvas, screenWidth, wide ? 300 : 100, 50, 24, ui::clMaroon, false,
               QStringLiteral("Контрольный сигнал"));
    } else if (FControlSignal == 6) {
        textAt(canvas, screenWidth, wide ? 290 : 90, 50, 24, ui::clMaroon, false,
               QStringLiteral("Контрольный сигнал ЧТ"));
    }
    if (!FRpuConnected) {
        textAt(canvas, screenWidth, wide ? 340 : 140, 20, 24, ui::clMaroon, false,
               QStringLiteral("РПУ отключен"));
    }
    // When paused, a pause caused by a find shows its own text instead of the general pause text.
    if (FIsScanning) {
        if (!FScanningPause) {
            textAt(canvas, screenWidth, 5, 0, 16, ui::clBlue, true,
                   FIsScanList ? QStringLiteral("Идет сканирование по списку...")
                               : QStringLiteral("Идет сканирование по диапазону..."));
        } else if (FScanningPauseByFind) {
            textAt(canvas, screenWidth, wide ? 700 : 300, 0, 16, ui::clAqua, true,
                   QStringLiteral("Обнаружил !"));
        } else {
            textAt(canvas, screenWidth, 220, 0, 16, ui::clBlue, true,
                   QStringLiteral("Пауза сканирования !"));
        }
    }
}

void TAnalyzerForm::CRTPaint() {
    ui::Canvas& canvas = FCRT->Canvas();
    const int width = FCRT->Width();
    const int height = FCRT->Height();
    static constexpr std::array kNormalColumns = {14, 107, 200, 293, 386};
    static constexpr std::array kWideColumns = {29, 214, 400, 586, 771};
    // Five fixed vertical lines, their columns chosen by screen width.
    for (int x : FExtendedSpectr ? kWideColumns : kNormalColumns) {
        canvas.SetPixels(x, 2, 0, 4, height / 4 + 1, ui::clWhite);
    }
    const auto dottedRow = [&](int y, ui::TColor color) {
        canvas.SetPixels(1, y, 4, 0, width / 4 + 1, color);
    };
    if (FIsLogarithm) {
        // A line every 10 dB, shifted with the level offsets; C++'s / and % truncate
        // toward zero and keep the sign, as the grid's arithmetic needs.
        const int c = FExtendedSpectr ? 2 * FcBasisLevel + 4 : FcBasisLevel;
        const int period = FExtendedSpectr ? 20 : 10;
        const int offset = 2 * (c % period);
        const int parity = FExtendedSpectr ? ((c / period) & 1) : (((c / period) & 1) ^ 1);
        const int bottom = FExtendedSpectr ? 421 : 211;
        const int step = FExtendedSpectr ? 40 : 20;
        // Lines go up from the bottom row until y turns negative. Rows below the screen's height
        // are skipped, but the loop goes on.
        for (int i = 0;; ++i) {
            const int y = bottom - step * i + offset;
            if (y < 0) {
                break;
            }
            if (y <= height) {
                // Colours alternate per line, and the parity keeps each colour on the same decade
                // as the offset moves.
                dottedRow(y, (i + parity) % 2 == 0 ? ui::clWhite : kGridGrey);
            }
        }
        // Level markers are drawn only over the logarithmic grid.
        paintLevelMarkers(canvas);
    } else {
        struct Row {
            int y;
            ui::TColor color;
        };
        static constexpr std::array<Row, 8> kNormalRows = {{{10, ui::clWhite},
                                                            {40, ui::clSilver},
                                                            {70, ui::clWhite},
                                                            {110, ui::clWhite},
                                                            {149, ui::clWhite},
                                                            {170, ui::clWhite},
                                                            {190, ui::clWhite},
                                                            {200, ui::clSilver}}};
        static constexpr std::array<Row, 8> kWideRows = {{{10, ui::clWhite},
                                                          {70, ui::clSilver},
                                                          {130, ui::clWhite},
                                                          {209, ui::clWhite},
                                                          {287, ui::clWhite},
                                                          {329, ui::clWhite},
                                                          {370, ui::clWhite},
                                                          {393, ui::clSilver}}};
        for (const Row& row : FExtendedSpectr ? kWideRows : kNormalRows) {
            dottedRow(row.y, row.color);
        }
    }
}

// Drawn with the mode and style the screen's cursor lines left (XOR), so a second
// line at the same height would wipe out the first: it is drawn only where it differs.
void TAnalyzerForm::paintLevelMarkers(ui::Canvas& canvas) {
    // Level markers appear only in the wave and spectrum kinds.
    if (FCRT->Kind() != display::skWave && FCRT->Kind() != display::skSpectrum) {
        return;
    }
    const int width = FCRT->Width();
    const int height = FCRT->Height();
    canvas.Pen.Color = kLevelMarkerPen;
    // Marker values count up from the bottom, four pixels per dB, as set by UpdateLevelMarkers.
    canvas.MoveTo(0, height - FCRT_LevelMarker);
    canvas.LineTo(width, height - FCRT_LevelMarker);
    // The base line is drawn only in delta mode, and only where it differs from the level marker.
    if (FShowDeltaLevel && FCRT_LevelMarker != FCRT_LevelMarkerBase) {
        canvas.Pen.Style = ui::psDash;
        canvas.Pen.Color = kBaseMarkerPen;
        canvas.MoveTo(0, height - FCRT_LevelMarkerBase);
        canvas.LineTo(width, height - FCRT_LevelMarkerBase);
    }
}

void TAnalyzerForm::updateScalePicTop() {
    display::TSmImage& scale = *FimgScale;
    // Linear scales sit at the top. Logarithmic ones shift by twice the attenuation plus the grid
    // shift: ShiftAllAtt 23 and FVSetkaShift -322 give -276, and the wide screen doubles that to
    // -552.
    if (!FIsLogarithm) {
        scale.SetPicTop(0);
    } else if (FExtendedSpectr) {
        scale.SetPicTop(2 * (2 * ShiftAllAtt() + FVSetkaShift));
    } else {
        scale.SetPicTop(2 * ShiftAllAtt() + FVSetkaShift);
    }
}

void TAnalyzerForm::SetIsLogarithm(bool value) {
    FIsLogarithm = value;
    control<display::TBiText>("btxLog").SetChecked(value);
    // One of four strips, by screen width and by linear or logarithmic scale.
    const char* strip = FExtendedSpectr ? (value ? "VSETKA_LOG3" : "VSETKA_LINE3")
                                        : (value ? "VSETKA_LOG2" : "VSETKA_LINE2");
    control<display::TSmImage>("imgScale").Picture().Assign(ui::resourceBitmap(strip));
    updateScalePicTop();
    // Restarts the clear timer with the delay set by the averaging setters.
    SetTimer(kClearMaxTimer, uint32_t(FClearSpectrDelay));
    repaintUnlessStarted();
}

void TAnalyzerForm::SetVSetkaShift(int value) {
    FNormLevelRpu = value;
    // FNormLevelRpu 50 gives -222 - 100 = -322 on the normal screen, and -207 - 100 = -307 on the
    // wide one.
    FVSetkaShift = (FExtendedSpectr ? -207 : -222) - 2 * FNormLevelRpu;
    updateScalePicTop();
    // Integer halving truncates toward zero: -322 / 2 = -161. With ShiftAllAtt 23, the basis level
    // is -138.
    SetcBasisLevel(ShiftAllAtt() + FVSetkaShift / 2);
    UpdateLevelMarkers();
}

void TAnalyzerForm::SetcBasisLevel(int value) {
    FcBasisLevel = value;
    const int height = FCRT->Height();
    // A 212-pixel normal screen with a value of -138 gives (212 - 138) * 2 = 148. The wide screen
    // gives (2 * -138 + 212) * 2 = -128.
    FCRT->SetBasisLevel(FExtendedSpectr ? (2 * value + height) * 2 : (height + value) * 2);
}

void TAnalyzerForm::SetAttHF(int value) {
    FAttHF = value;
    // The bar counts in steps of 3: 12 and 13 both show position 4.
    control<ui::TrackBar>("tbAttHF").SetPosition(value / 3);
    updateScalePicTop();
    UpdateLevelMarkers();
    SetcBasisLevel(ShiftAllAtt() + FVSetkaShift / 2);
    repaintUnlessStarted();
}

void TAnalyzerForm::SetAmpIF(int value) {
    FAmpIF = value;
    FtbAmpIF->SetPosition(value);
    FbtxAmpIF->SetText(ui::Format("ПЧ %2d дБ", {value}));
    updateScalePicTop();
    UpdateLevelMarkers();
    SetcBasisLevel(ShiftAllAtt() + FVSetkaShift / 2);
    repaintUnlessStarted();
}

void TAnalyzerForm::SetAttIFAGC(int value) {
    FAttIFAGC = value;
    // The AGC's value is shown through the same path as the manual IF gain.
    SetAmpIF(value);
}

void TAnalyzerForm::ShowFrequency() {
    FsFrequency = ui::Format("%.3n", {FFrequency / 1000.0});
    control<display::TBiText>("btxFreq").SetText(FsFrequency);
    SetTimer(kClearMaxTimer, uint32_t(FClearSpectrDelay));
}

void TAnalyzerForm::LoadHorzScale() {
    // Sub-bands 0 and 1 share a strip.
    static constexpr std::array<const char*, 5> kStrips = {"H_SETKA11", "H_SETKA11", "H_SETKA31",
                                                           "H_SETKA41", "H_SETKA51"};
    control<display::TSmImage>("imgHorz").Picture().Assign(
        ui::resourceBitmap(kStrips[size_t(FSubBand)]));
}

void TAnalyzerForm::AlignHorzScale() {
    struct Alignment {
        int modulus;
        int normalExtra;
        int extendedExtra;
    };
    static constexpr std::array<Alignment, 5> kAlignment = {
        {{1000, 0, 1}, {500, 0, 1}, {500, 1, 1}, {100, 0, 0}, {100, 0, 1}}};
    const Alignment& row = kAlignment[size_t(FSubBand)];
    const int leftEdge = FFrequency - HalfSpan(FSubBand);
    // Sub-band 0 at 7001234 Hz: the left edge is 6996925, % 1000 gives 925, and 925 / 21.542969 =
    // 42.9, truncated to 42, so the picture moves 42 pixels left.
    const int v = int(float(leftEdge % row.modulus) / HzPerPixel()) +
                  (FExtendedSpectr ? row.extendedExtra : row.normalExtra);
    control<display::TSmImage>("imgHorz").SetPicLeft(-v);
}

void TAnalyzerForm::ShowBandEdges() {
    const int half = HalfSpan(FSubBand);
    control<display::TBiText>("btxLeft").SetText(
        ui::Format("%.3n", {(FFrequency - half) / 1000.0}));
    control<display::TBiText>("btxRight")
        .SetText(ui::Format("%.3n", {(FFrequency + half) / 1000.0}));
}

void TAnalyzerForm::SetFrequency(int value) {
    FFrequency = value;
    ShowFrequency();
    AlignHorzScale();
    ShowBandEdges();
    ShowMarkers();
}

void TAnalyzerForm::SetSubBand(int value) {
    value = std::clamp(value, 0, 4);
    // Every TBiText tagged 1..9 counts as a band button and is checked when its tag less one
    // equals the value. Tags above 5 never match after the clamp.
    for (ui::Control* each : FControls.all()) {
        if (auto* button = dynamic_cast<display::TBiText*>(each);
            button && button->Tag() >= 1 && button->Tag() <= 9) {
            button->SetChecked(button->Tag() - 1 == value);
        }
    }
    // The old sub-band's button gets its caption back before FSubBand changes, since
    // SetBandRpuByMarkers may have written a bandwidth there.
    control<display::TBiText>(kBandButton[size_t(FSubBand)])
        .SetText(QString::fromUtf8(kBandCaption[size_t(FSubBand)]));
    // Every step below works with the new sub-band.
    FSubBand = value;
    ShowFrequency();
    LoadHorzScale();
    AlignHorzScale();
    ShowBandEdges();
    // The scaling uses FSubBandOld, which the keyboard sets before asking for a band. Other paths
    // leave whatever old value it holds.
    RescaleCursors();
    ShowMarkers();
    if (FIsSpectrAverage) {
        FCRT->ClearSpectr();
    }
}

void TAnalyzerForm::RescaleCursors() {
    // From sub-band 0 to 1 the ratio is 4309 / 2154, about 2.0005. A cursor at 150 around a centre
    // of 200 moves to 200 - 100 = 100, staying near the same frequency.
    const double ratio = double(HalfSpan(FSubBandOld)) / HalfSpan(FSubBand);
    for (display::TLineCursor* cursor : {&FCRT->VCursor1(), &FCRT->VCursor2()}) {
        cursor->SetValue(FHalfWidth - platform::roundToInt((FHalfWidth - cursor->Value()) * ratio));
    }
}

void TAnalyzerForm::ShowMarkers() {
    const int marker1 = FCRT->VCursor1().Value();
    const int marker2 = FCRT->VCursor2().Value();
    const int f1 = columnFrequency(marker1);
    const int f2 = columnFrequency(marker2);
    control<ui::Label>("vlaMark1").SetCaption(ui::Format("F1= %.3n", {f1 / 1000.0}));
    control<ui::Label>("vlaMark2").SetCaption(ui::Format("F2= %.3n", {f2 / 1000.0}));
    // Not negative while marker 2 stays at or right of marker 1, as the mouse handlers keep it.
    FMarkerBand = f2 - f1;
    // A blank between the thousands and the rest of a 4- to 7-digit width.
    QString band = ui::Format("dF= %6d Гц", {FMarkerBand});
    // 1234 gives a 13-character text, so the blank goes in at 7: "1 234". A 7-digit width gives 14
    // characters, with the blank at 8: "1234 567".
    band.insert(band.size() < 14 ? 7 : 8, u' ');
    control<ui::Label>("vlaDeltaFreq").SetCaption(band);
    // The average truncates toward zero.
    FMarkerFreq = (f1 + f2) / 2;
    raise(ChannelCommand::ACFTau, std::abs(marker2 - marker1));
    raise(ChannelCommand::BandByMarkers, std::abs(f2 - f1));
    // Both columns travel in one value, marker 1 plus marker 2 times 65536: 150 and 250 give
    // 16384150.
    raise(ChannelCommand::CursorsPos, intptr_t(marker1) + intptr_t(marker2) * 65536);
}

void TAnalyzerForm::SetCRT_Porog(int value) {
    FCRT_Porog = value;
    // The waterfall takes the threshold as it is; the other kinds take it doubled.
    FCRT->SetPorog(FCRT->Kind() == display::skWaterFall ? value : 2 * value);
}

void TAnalyzerForm::SetCRT_LevelMarker(int value) {
    FCRT_LevelMarker = value;
    repaintUnlessStarted();
}

void TAnalyzerForm::showLevelMarkText() {
    // In delta mode the text shows the marker's difference from the base. Both forms subtract 0.75
    // dB.
    const double shown = FShowDeltaLevel
                             ? double(FCRT_LevelMarker_dB - FCRT_LevelMarkerBase_dB - 0.75f)
                             : double(FCRT_LevelMarker_dB - 0.75f);
    control<ui::Label>("laLevelMark")
        .SetCaption(ui::Format(FShowDeltaLevel ? "dL= %5.2f dB" : "Lm= %5.2f dB", {shown}));
}

void TAnalyzerForm::SetCRT_LevelMarker_dB(float value) {
    FCRT_LevelMarker_dB = value;
    FCRT_LevelMarker_dBx100 = hundredths(value);
    showLevelMarkText();
    UpdateLevelMarkers();
}

void TAnalyzerForm::SetCRT_LevelMarkerBase_dB(float value) {
    FCRT_LevelMarkerBase_dB = value;
    FCRT_LevelMarkerBase_dBx100 = hundredths(value);
    showLevelMarkText();
    UpdateLevelMarkers();
}

void TAnalyzerForm::UpdateLevelMarkers() {
    // dB to pixels at four per dB: FNormLevelRpu 50, a marker at -20 dB and ShiftAllAtt 10 give
    // (50 - 20 - 10) * 4 = 80 pixels above the bottom.
    SetCRT_LevelMarker(platform::roundToInt(
        (float(FNormLevelRpu) + FCRT_LevelMarker_dB - float(ShiftAllAtt())) * 4.0f));
    SetCRT_LevelMarkerBase(platform::roundToInt(
        (float(FNormLevelRpu) + FCRT_LevelMarkerBase_dB - float(ShiftAllAtt())) * 4.0f));
}

void TAnalyzerForm::SetShowDeltaLevel(bool value) {
    FShowDeltaLevel = value;
    auto& label = control<ui::Label>("laLevelMark");
    ui::Font font = label.Font();
    font.Color = value ? kBaseMarkerPen : kLevelMarkerPen;
    label.SetFont(font);
    // Rewriting the marker refreshes its text in the new mode.
    SetCRT_LevelMarker_dB(FCRT_LevelMarker_dB);
}

void TAnalyzerForm::SetControlSignal(int value) {
    FControlSignal = value;
    repaintUnlessStarted();
}

void TAnalyzerForm::SetRpuConnected(bool value) {
    FRpuConnected = value;
    repaintUnlessStarted();
}

void TAnalyzerForm::SetScanningPause(bool value) {
    FScanningPause = value;
    repaintUnlessStarted();
}

void TAnalyzerForm::SetIsScanning(bool value) {
    FIsScanning = value;
    if (!FStart) {
        // While stopped, any change of scanning state clears the screen's buffer.
        FCRT->SetBuffer(nullptr);
    }
}

} // namespace workstation
