/*
 * A table of the analyzer window's controls in their normal layout, returned as a span by
 * `analyzerDesign`. Each row gives a control's name, its kind as a `make<T>` factory, its parent's
 * name, its geometry within that parent, and, where set, its text, colours, tag and visibility.
 * Only the two panels have no parent, and every parent's row comes before its children's rows.
 * Tags number the band buttons 1–5, the modulation buttons 10–14 and the antenna buttons 100–102.
 * Some hidden rows share a place with a visible one, for example `btxFM` with `btxLSB`.
 */
#include "workstation/analyzer/analyzer_design.h"

#include "display/bi_state.h"
#include "display/bi_text.h"
#include "display/j_spectrum.h"
#include "display/level_disp.h"
#include "display/sm_image.h"
#include "display/val_cod.h"
#include "platform/ui/bevel.h"
#include "platform/ui/bitmap_image.h"
#include "platform/ui/border.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/digit_display.h"
#include "platform/ui/elapsed_clock.h"
#include "platform/ui/gauge.h"
#include "platform/ui/group_box.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/shape.h"
#include "platform/ui/spin_edit.h"
#include "platform/ui/track_bar.h"

#include <array>

namespace workstation {
namespace {

using ui::make;
using Row = ui::ControlDescription;

// Places and sizes of the normal layout; what the extended layout moves is in
// analyzer_extended_layout.cpp. Faces and pictures are set when the window is made.
// One control a line: name, kind, parent, left, top, width, height, then what it shows.
// clang-format off
const std::array kDesign = {
    Row{.name = "paSpectr", .kind = make<ui::Panel>, .left = 0, .top = 0, .width = 682, .height = 284, .color = ui::clBlack},
    Row{.name = "paControl", .kind = make<ui::Panel>, .left = 0, .top = 285, .width = 682, .height = 150},
    Row{.name = "imgScale", .kind = make<display::TSmImage>, .parent = "paSpectr", .left = 0, .top = 20, .width = 20, .height = 214},
    Row{.name = "CRT", .kind = make<display::TJSpectrum>, .parent = "paSpectr", .left = 18, .top = 20, .width = 401, .height = 210},
    Row{.name = "imgHorz", .kind = make<display::TSmImage>, .parent = "paSpectr", .left = 18, .top = 230, .width = 401, .height = 10},
    Row{.name = "imgLeft", .kind = make<display::TSmImage>, .parent = "paSpectr", .left = 18, .top = 242, .width = 13, .height = 7},
    Row{.name = "imgMiddle", .kind = make<display::TSmImage>, .parent = "paSpectr", .left = 218, .top = 240, .width = 13, .height = 7},
    Row{.name = "imgRight", .kind = make<display::TSmImage>, .parent = "paSpectr", .left = 418, .top = 242, .width = 13, .height = 7},
    Row{.name = "btxLeft", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 20, .top = 250, .width = 66, .height = 14, .color = ui::clBlack, .fontColor = ui::clAqua},
    Row{.name = "btxFreq", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 153, .top = 247, .width = 140, .height = 24, .color = ui::clBlue, .fontColor = ui::clYellow},
    Row{.name = "btxRight", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 394, .top = 250, .width = 66, .height = 14, .color = ui::clBlack, .fontColor = ui::clAqua},
    Row{.name = "brdrInfo", .kind = make<ui::Border>, .parent = "paSpectr", .left = 18, .top = 1, .width = 400, .height = 17},
    Row{.name = "vlaMark1", .kind = make<ui::Label>, .parent = "paSpectr", .left = 25, .top = 3, .width = 81, .height = 14, .text = QStringLiteral("F1="), .fontColor = ui::clLime},
    Row{.name = "vlaDeltaFreq", .kind = make<ui::Label>, .parent = "paSpectr", .left = 110, .top = 3, .width = 85, .height = 14, .text = QStringLiteral("dF="), .fontColor = ui::clLime},
    Row{.name = "vlaMark2", .kind = make<ui::Label>, .parent = "paSpectr", .left = 197, .top = 3, .width = 81, .height = 14, .text = QStringLiteral("F2="), .fontColor = ui::clLime},
    Row{.name = "vlaFreqOfMax", .kind = make<ui::Label>, .parent = "paSpectr", .left = 280, .top = 3, .width = 83, .height = 14, .text = QStringLiteral("Fs ="), .fontColor = ui::clLime},
    Row{.name = "vlaMax", .kind = make<ui::Label>, .parent = "paSpectr", .left = 365, .top = 3, .width = 58, .height = 14, .text = QStringLiteral("As="), .fontColor = ui::clLime},
    Row{.name = "brdrMark1", .kind = make<ui::Border>, .parent = "paSpectr", .left = 108, .top = 1, .width = 2, .height = 18},
    Row{.name = "brdrDeltaFreq", .kind = make<ui::Border>, .parent = "paSpectr", .left = 195, .top = 1, .width = 2, .height = 18},
    Row{.name = "brdrMark2", .kind = make<ui::Border>, .parent = "paSpectr", .left = 277, .top = 1, .width = 2, .height = 18},
    Row{.name = "brdrFreqOfMax", .kind = make<ui::Border>, .parent = "paSpectr", .left = 363, .top = 1, .width = 2, .height = 18},
    Row{.name = "brdrMax", .kind = make<ui::Border>, .parent = "paSpectr", .left = 423, .top = 1, .width = 2, .height = 18},
    Row{.name = "laLevelMark1", .kind = make<ui::Label>, .parent = "paSpectr", .left = 110, .top = 3, .width = 80, .height = 14, .fontColor = ui::clLime, .visible = false},
    Row{.name = "laLevelMark2", .kind = make<ui::Label>, .parent = "paSpectr", .left = 197, .top = 3, .width = 80, .height = 14, .fontColor = ui::clLime, .visible = false},
    Row{.name = "laLevelDiff", .kind = make<ui::Label>, .parent = "paSpectr", .left = 280, .top = 3, .width = 70, .height = 14, .fontColor = ui::clLime, .visible = false},
    Row{.name = "laLevelMark", .kind = make<ui::Label>, .parent = "paSpectr", .left = 64, .top = 266, .width = 80, .height = 14, .text = QStringLiteral("Lm="), .fontColor = ui::clMoneyGreen},
    Row{.name = "btxLog", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 425, .top = 18, .width = 50, .height = 16, .text = QStringLiteral("Лог."), .color = ui::clLime},
    Row{.name = "btxBand01", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 425, .top = 34, .width = 50, .height = 16, .text = QStringLiteral("8 кГц"), .color = ui::clLime, .tag = 1},
    Row{.name = "btxBand02", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 425, .top = 50, .width = 50, .height = 16, .text = QStringLiteral("4 кГц"), .color = ui::clLime, .tag = 2},
    Row{.name = "btxBand04", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 425, .top = 66, .width = 50, .height = 16, .text = QStringLiteral("2 кГц"), .color = ui::clLime, .tag = 3},
    Row{.name = "btxBand05", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 425, .top = 82, .width = 50, .height = 16, .text = QStringLiteral("1 кГц"), .color = ui::clLime, .tag = 4},
    Row{.name = "btxBand06", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 425, .top = 98, .width = 50, .height = 16, .text = QStringLiteral("0.5 кГц"), .color = ui::clLime, .tag = 5},
    Row{.name = "btxAM", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 425, .top = 114, .width = 50, .height = 16, .text = QStringLiteral("AM"), .color = ui::clLime, .tag = 10},
    Row{.name = "btxCW", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 425, .top = 130, .width = 50, .height = 16, .text = QStringLiteral("ТЛГ"), .color = ui::clLime, .tag = 11},
    Row{.name = "btxUSB", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 425, .top = 146, .width = 50, .height = 16, .text = QStringLiteral("ВБП"), .color = ui::clLime, .tag = 12},
    Row{.name = "btxLSB", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 425, .top = 162, .width = 50, .height = 16, .text = QStringLiteral("НБП"), .color = ui::clLime, .tag = 13},
    Row{.name = "btxFM", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 425, .top = 162, .width = 50, .height = 16, .text = QStringLiteral("FM"), .color = ui::clLime, .tag = 14, .visible = false},
    Row{.name = "btxSpectrAverage", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 425, .top = 178, .width = 50, .height = 16, .text = QStringLiteral("Усред."), .color = ui::clLime},
    Row{.name = "btxMax", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 425, .top = 194, .width = 50, .height = 16, .text = QStringLiteral("Макс."), .color = ui::clLime},
    Row{.name = "btxHisto", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 425, .top = 210, .width = 50, .height = 16, .text = QStringLiteral("АКФ"), .color = ui::clLime},
    Row{.name = "brdrSpectrRight", .kind = make<ui::Border>, .parent = "paSpectr", .left = 419, .top = 20, .width = 2, .height = 210, .visible = false},
    Row{.name = "cbSpectrAverage", .kind = make<ui::ComboBox>, .parent = "paSpectr", .left = 486, .top = 178, .width = 50, .height = 21, .visible = false},
    Row{.name = "seSpectrAverage", .kind = make<ui::SpinEdit>, .parent = "paSpectr", .left = 426, .top = 178, .width = 50, .height = 21, .visible = false},
    Row{.name = "shAKF", .kind = make<ui::Shape>, .parent = "paSpectr", .left = 479, .top = 18, .width = 196, .height = 196},
    Row{.name = "btxAKF", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 479, .top = 2, .width = 196, .height = 16, .text = QStringLiteral("АКФ"), .color = ui::clYellow, .fontColor = ui::clYellow},
    Row{.name = "laContrastAKF", .kind = make<ui::Label>, .parent = "paSpectr", .left = 523, .top = 216, .width = 120, .height = 13, .text = QStringLiteral("Контрастность АКФ"), .fontColor = ui::clSilver},
    Row{.name = "tbContrast", .kind = make<ui::TrackBar>, .parent = "paSpectr", .left = 503, .top = 229, .width = 150, .height = 20},
    Row{.name = "laAverageAKF", .kind = make<ui::Label>, .parent = "paSpectr", .left = 529, .top = 249, .width = 120, .height = 13, .text = QStringLiteral("Усреднение АКФ"), .fontColor = ui::clSilver},
    Row{.name = "tbAverageAKF", .kind = make<ui::TrackBar>, .parent = "paSpectr", .left = 503, .top = 262, .width = 150, .height = 20},
    Row{.name = "btxExtendedSpectr", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 425, .top = 227, .width = 50, .height = 14, .text = QStringLiteral("дБ"), .color = ui::clLime},
    Row{.name = "btxAGC", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 20, .top = 264, .width = 40, .height = 16, .text = QStringLiteral("АРУ"), .color = ui::clLime},
    Row{.name = "btxAnt", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 64, .top = 264, .width = 80, .height = 16, .text = QStringLiteral("Ант"), .color = ui::clAqua, .visible = false},
    Row{.name = "btxAnt0", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 64, .top = 264, .width = 24, .height = 16, .text = QStringLiteral("А1"), .color = ui::clLime, .tag = 100, .visible = false},
    Row{.name = "btxAnt1", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 90, .top = 264, .width = 24, .height = 16, .text = QStringLiteral("А2"), .color = ui::clLime, .tag = 101, .visible = false},
    Row{.name = "btxAnt2", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 116, .top = 264, .width = 24, .height = 16, .text = QStringLiteral("А3"), .color = ui::clLime, .tag = 102, .visible = false},
    Row{.name = "btxAKC", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 148, .top = 264, .width = 36, .height = 16, .text = QStringLiteral("АКС"), .color = ui::clLime, .visible = false},
    Row{.name = "laAKC", .kind = make<ui::Label>, .parent = "paSpectr", .left = 147, .top = 272, .width = 60, .height = 12, .fontColor = ui::clSilver},
    Row{.name = "btxAmpIF", .kind = make<display::TBiText>, .parent = "paSpectr", .left = 335, .top = 264, .width = 72, .height = 16, .text = QStringLiteral("ПЧ 100 дБ"), .color = ui::clLime},
    Row{.name = "vnBeatTone", .kind = make<ui::DigitDisplay>, .parent = "paSpectr", .left = 408, .top = 266, .width = 54, .height = 14, .fontColor = ui::clLime},
    Row{.name = "laBandLF", .kind = make<ui::Label>, .parent = "paSpectr", .left = 294, .top = 255, .width = 40, .height = 13, .text = QStringLiteral("3.4 кГц"), .fontColor = ui::clLime},
    Row{.name = "laIsRecord", .kind = make<ui::Label>, .parent = "paSpectr", .left = 90, .top = 245, .width = 40, .height = 13, .text = QStringLiteral("запись"), .color = ui::clRed, .fontColor = ui::clBlack, .visible = false},
    Row{.name = "laDistortion", .kind = make<ui::Label>, .parent = "paSpectr", .left = 462, .top = 245, .width = 34, .height = 13, .text = QStringLiteral("00.0 %"), .fontColor = ui::clYellow, .visible = false},
    Row{.name = "laIsOpu", .kind = make<ui::Label>, .parent = "paSpectr", .left = 296, .top = 240, .width = 30, .height = 13, .text = QStringLiteral("ОПУ"), .fontColor = ui::clYellow, .visible = false},
    Row{.name = "clockSession", .kind = make<ui::ElapsedClock>, .parent = "paSpectr", .left = 334, .top = 248, .width = 60, .height = 14, .fontColor = ui::clLime, .visible = false},
    Row{.name = "laRpuType", .kind = make<ui::Label>, .parent = "paSpectr", .left = 474, .top = 266, .width = 29, .height = 13, .text = QStringLiteral("РПУ"), .fontColor = ui::clSilver, .visible = false},
    Row{.name = "laClientAK_Channel", .kind = make<ui::Label>, .parent = "paSpectr", .left = 456, .top = 235, .width = 20, .height = 13, .fontColor = ui::clSilver, .visible = false},
    Row{.name = "shScanPause", .kind = make<ui::Shape>, .parent = "paSpectr", .left = 462, .top = 269, .width = 10, .height = 10, .visible = false},
    Row{.name = "shSessionStart", .kind = make<ui::Shape>, .parent = "paSpectr", .left = 5, .top = 234, .width = 6, .height = 6, .visible = false},
    Row{.name = "shNetAnlzrConnected", .kind = make<ui::Shape>, .parent = "paSpectr", .left = 5, .top = 234, .width = 6, .height = 6, .visible = false},
    Row{.name = "shAutoRecord", .kind = make<ui::Shape>, .parent = "paSpectr", .left = 2, .top = 240, .width = 12, .height = 12},
    Row{.name = "gbEnterBox", .kind = make<ui::GroupBox>, .parent = "paControl", .left = 2, .top = 0, .width = 150, .height = 116, .text = QStringLiteral("Набор частоты")},
    Row{.name = "bs7", .kind = make<display::TBiState>, .parent = "gbEnterBox", .left = 8, .top = 16, .width = 25, .height = 21, .text = QStringLiteral("7")},
    Row{.name = "bs8", .kind = make<display::TBiState>, .parent = "gbEnterBox", .left = 36, .top = 16, .width = 25, .height = 21, .text = QStringLiteral("8")},
    Row{.name = "bs9", .kind = make<display::TBiState>, .parent = "gbEnterBox", .left = 64, .top = 16, .width = 25, .height = 21, .text = QStringLiteral("9")},
    Row{.name = "bs4", .kind = make<display::TBiState>, .parent = "gbEnterBox", .left = 8, .top = 39, .width = 25, .height = 21, .text = QStringLiteral("4")},
    Row{.name = "bs5", .kind = make<display::TBiState>, .parent = "gbEnterBox", .left = 36, .top = 39, .width = 25, .height = 21, .text = QStringLiteral("5")},
    Row{.name = "bs6", .kind = make<display::TBiState>, .parent = "gbEnterBox", .left = 64, .top = 39, .width = 25, .height = 21, .text = QStringLiteral("6")},
    Row{.name = "bs1", .kind = make<display::TBiState>, .parent = "gbEnterBox", .left = 8, .top = 62, .width = 25, .height = 21, .text = QStringLiteral("1")},
    Row{.name = "bs2", .kind = make<display::TBiState>, .parent = "gbEnterBox", .left = 36, .top = 62, .width = 25, .height = 21, .text = QStringLiteral("2")},
    Row{.name = "bs3", .kind = make<display::TBiState>, .parent = "gbEnterBox", .left = 64, .top = 62, .width = 25, .height = 21, .text = QStringLiteral("3")},
    Row{.name = "bs0", .kind = make<display::TBiState>, .parent = "gbEnterBox", .left = 8, .top = 85, .width = 25, .height = 21, .text = QStringLiteral("0")},
    Row{.name = "bsComma", .kind = make<display::TBiState>, .parent = "gbEnterBox", .left = 36, .top = 85, .width = 25, .height = 21, .text = QStringLiteral(".")},
    Row{.name = "bsEnter", .kind = make<display::TBiState>, .parent = "gbEnterBox", .left = 64, .top = 85, .width = 70, .height = 22, .text = QStringLiteral("Ввод")},
    Row{.name = "tbAttHF", .kind = make<ui::TrackBar>, .parent = "paControl", .left = 161, .top = 16, .width = 26, .height = 72},
    Row{.name = "laAttHF", .kind = make<ui::Label>, .parent = "paControl", .left = 172, .top = 3, .width = 52, .height = 13, .text = QStringLiteral("0 15 30 45")},
    Row{.name = "laAttHF2", .kind = make<ui::Label>, .parent = "paControl", .left = 162, .top = 92, .width = 40, .height = 13, .text = QStringLiteral("Атт ВЧ")},
    Row{.name = "ValCod1", .kind = make<display::TValCod>, .parent = "paControl", .left = 194, .top = 18, .width = 64, .height = 65},
    Row{.name = "biReturningSize", .kind = make<ui::BitmapLamp>, .parent = "paControl", .left = 220, .top = 76, .width = 14, .height = 14, .visible = false},
    Row{.name = "LevelDisp1", .kind = make<display::TLevelDisp>, .parent = "paControl", .left = 262, .top = 2, .width = 129, .height = 53},
    Row{.name = "tbAmpIF", .kind = make<ui::TrackBar>, .parent = "paControl", .left = 256, .top = 58, .width = 136, .height = 22},
    Row{.name = "gaugeAmpIF", .kind = make<ui::Gauge>, .parent = "paControl", .left = 260, .top = 80, .width = 128, .height = 4},
    Row{.name = "tbBeatTone", .kind = make<ui::TrackBar>, .parent = "paControl", .left = 397, .top = 2, .width = 140, .height = 22},
    Row{.name = "laBeatTone", .kind = make<ui::Label>, .parent = "paControl", .left = 418, .top = 24, .width = 40, .height = 13, .text = QStringLiteral("Тон")},
    Row{.name = "tbAmpLF", .kind = make<ui::TrackBar>, .parent = "paControl", .left = 395, .top = 40, .width = 140, .height = 22},
    Row{.name = "laAmpLF", .kind = make<ui::Label>, .parent = "paControl", .left = 394, .top = 62, .width = 60, .height = 13, .text = QStringLiteral("Громкость")},
    Row{.name = "bsRecord", .kind = make<display::TBiState>, .parent = "paControl", .left = 332, .top = 86, .width = 70, .height = 22, .text = QStringLiteral("Запись")},
    Row{.name = "bsStart", .kind = make<display::TBiState>, .parent = "paControl", .left = 408, .top = 86, .width = 70, .height = 22, .text = QStringLiteral("Старт")},
    // 8 pixels wider to the left than first drawn: "Декодирование" touched its frame.
    Row{.name = "bsDecods", .kind = make<display::TBiState>, .parent = "paControl", .left = 513, .top = 86, .width = 94, .height = 22, .text = QStringLiteral("Декодирование")},
    Row{.name = "bsPrint", .kind = make<display::TBiState>, .parent = "paControl", .left = 600, .top = 58, .width = 70, .height = 22, .text = QStringLiteral("Печать"), .visible = false},
    Row{.name = "bsQueue", .kind = make<display::TBiState>, .parent = "paControl", .left = 620, .top = 58, .width = 60, .height = 22, .text = QStringLiteral("Очередь")},
    Row{.name = "bsToAnalysis", .kind = make<display::TBiState>, .parent = "paControl", .left = 620, .top = 86, .width = 60, .height = 22, .text = QStringLiteral("Анализ"), .visible = false},
    Row{.name = "bsK1", .kind = make<display::TBiState>, .parent = "paControl", .left = 980, .top = 58, .width = 30, .height = 22, .text = QStringLiteral("К1")},
    Row{.name = "bsK2", .kind = make<display::TBiState>, .parent = "paControl", .left = 1012, .top = 58, .width = 30, .height = 22, .text = QStringLiteral("К2")},
    Row{.name = "bsResetKC", .kind = make<display::TBiState>, .parent = "paControl", .left = 620, .top = 30, .width = 62, .height = 22, .text = QStringLiteral("Сброс КС"), .visible = false},
    Row{.name = "biExtendedSpectr", .kind = make<ui::BitmapLamp>, .parent = "paControl", .left = 1050, .top = 86, .width = 14, .height = 14, .visible = false},
    Row{.name = "btxRetrainDown", .kind = make<display::TBiState>, .parent = "paControl", .left = 542, .top = 34, .width = 24, .height = 20, .text = QStringLiteral("<<")},
    Row{.name = "btxRetrainPause", .kind = make<display::TBiState>, .parent = "paControl", .left = 568, .top = 34, .width = 24, .height = 20, .text = QStringLiteral("| |"), .tag = 3},
    Row{.name = "btxRetrainUp", .kind = make<display::TBiState>, .parent = "paControl", .left = 594, .top = 34, .width = 24, .height = 20, .text = QStringLiteral(">>"), .tag = 1},
    Row{.name = "biIsScanList", .kind = make<ui::BitmapLamp>, .parent = "paControl", .left = 542, .top = 58, .width = 14, .height = 14},
    Row{.name = "laIsScanList", .kind = make<ui::Label>, .parent = "paControl", .left = 558, .top = 58, .width = 52, .height = 13, .text = QStringLiteral("Список")},
    Row{.name = "biIsScanRange", .kind = make<ui::BitmapLamp>, .parent = "paControl", .left = 542, .top = 74, .width = 14, .height = 14},
    Row{.name = "laIsScanRange", .kind = make<ui::Label>, .parent = "paControl", .left = 558, .top = 74, .width = 52, .height = 13, .text = QStringLiteral("Диапазон")},
    Row{.name = "biScanByTimer", .kind = make<ui::BitmapLamp>, .parent = "paControl", .left = 542, .top = 90, .width = 14, .height = 14, .visible = false},
    Row{.name = "laScanByTimer", .kind = make<ui::Label>, .parent = "paControl", .left = 558, .top = 90, .width = 60, .height = 13, .text = QStringLiteral("По таймеру"), .visible = false},
    Row{.name = "Bevel1", .kind = make<ui::Bevel>, .parent = "paControl", .left = 1, .top = 1, .width = 680, .height = 2},
    Row{.name = "Bevel2", .kind = make<ui::Bevel>, .parent = "paControl", .left = 1, .top = 116, .width = 680, .height = 2},
};
// clang-format on

} // namespace

// Returns a view of the static table in its listed order, valid for the whole run. Controls are
// looked up by these names elsewhere. For example, the picture capture takes its width from
// `btxLog`: 425 + 50 + 2 = 477 pixels. It also uses the 284-pixel height of `paSpectr`, so moving
// or renaming these rows changes the saved picture.
std::span<const ui::ControlDescription> analyzerDesign() {
    return kDesign;
}

} // namespace workstation
