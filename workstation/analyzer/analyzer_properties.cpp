// What the analyzer shows of the channel's state: each property write updates the
// controls that show it at once.
#include "workstation/analyzer/analyzer_form.h"

#include "common/receiver_ranges.h"
#include "display/bi_state.h"
#include "display/bi_text.h"
#include "display/histo.h"
#include "display/j_spectrum.h"
#include "display/level_disp.h"
#include "platform/core/rounding.h"
#include "platform/ui/bitmap_image.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/digit_display.h"
#include "platform/ui/elapsed_clock.h"
#include "platform/ui/format.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/shape.h"
#include "platform/ui/track_bar.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace workstation {
namespace {

constexpr ui::TColor kGutterEnabled = ui::clNavy;
constexpr ui::TColor kGutterDisabled = ui::clSilver;

// The font is copied, recoloured and set back as a whole.
void setFontColor(ui::Control& control, ui::TColor color) {
    ui::Font font = control.Font();
    font.Color = color;
    control.SetFont(font);
}

} // namespace

void TAnalyzerForm::SetnRpu(int value) {
    FnRpu = value;
    // Appends the one-based number to the current caption: a value of 0 shows "№ 1".
    SetCaption(Caption() + ui::Format("  № %d", {value + 1}));
}

void TAnalyzerForm::SetIsAGC(bool value) {
    FIsAGC = value;
    control<display::TBiText>("btxAGC").SetChecked(value);
    // With AGC on, the manual IF gain bar is disabled and greyed, and the wheel handler checks
    // FIsAGC as well.
    auto& gain = control<ui::TrackBar>("tbAmpIF");
    gain.SetEnabled(!value);
    gain.SetGutterColor(value ? kGutterDisabled : kGutterEnabled);
}

void TAnalyzerForm::SetIsHisto(bool value) {
    FIsHisto = value;
    control<display::TBiText>("btxHisto").SetChecked(value);
    applyWindowSize();
}

void TAnalyzerForm::SetReTurningSize(bool value) {
    FReTurningSize = value;
    control<ui::BitmapLamp>("biReturningSize").SetOn(value);
    applyWindowSize();
}

// The autocorrelation view lies right of the spectrum; the lowest row of the control
// panel shows only at the full height.
void TAnalyzerForm::applyWindowSize() {
    // With the histogram on and the other two flags off, the size is 688 by FHeightShift + 428.
    // With all three on, it is 1088 by FHeightShift + 670.
    const int wide = FExtendedSpectr ? 400 : 0;
    SetWidth((FIsHisto ? 688 : 483) + wide);
    SetHeight(FHeightShift + (FReTurningSize ? 460 : 428) + (FExtendedSpectr ? 210 : 0));
    // The spectrum panel spans the window's width, whatever the size.
    control<ui::Panel>("paSpectr").SetWidth(ClientWidth());
}

void TAnalyzerForm::SetIsMaxSpectr(bool value) {
    FIsMaxSpectr = value;
    control<display::TBiText>("btxMax").SetChecked(value);
    FCRT->SetDrawMax(value);
}

void TAnalyzerForm::SetAmpLF(int value) {
    FAmpLF = value;
    control<ui::TrackBar>("tbAmpLF").SetPosition(value);
}

void TAnalyzerForm::SetStart(bool value) {
    FStart = value;
    auto& start = control<display::TBiState>("bsStart");
    start.SetText(value ? QStringLiteral("Стоп") : QStringLiteral("Старт"));
    setFontColor(start, value ? ui::clMaroon : ui::clGreen);
}

void TAnalyzerForm::SetContrastACF(int value) {
    auto& bar = control<ui::TrackBar>("tbContrast");
    bar.SetPosition(value);
    // The position is read back from the bar, so FContrastACF holds what the bar accepted.
    // Contrast is a position / 8: 16 gives 2.0.
    FContrastACF = bar.Position();
    FACF->SetContrast(float(FContrastACF) / 8.0f);
}

void TAnalyzerForm::SetAverageACF(int value) {
    // Clamped to 0..99, so the time constant stays below 1: 150 becomes 99, a tau of 0.99.
    FAverageACF = std::clamp(value, 0, 99);
    FACF->SetTau(float(FAverageACF) / 100.0f);
    control<ui::TrackBar>("tbAverageAKF").SetPosition(FAverageACF);
}

void TAnalyzerForm::SetSpectrCountAverage(int value) {
    // Clamped to 2..32, then rounded down to a power of two: 12 gives 8, 1 gives 2, 40 gives 32.
    FSpectrCountAverage = int(std::bit_floor(unsigned(std::clamp(value, 2, 32))));
    auto& button = control<display::TBiText>("btxSpectrAverage");
    // The screen takes the count only while averaging is on. Otherwise the count is stored, shown
    // in the combo and sent, but the screen is not changed.
    if (FIsSpectrAverage) {
        FCRT->SetAverage(FSpectrCountAverage);
        button.SetText(ui::Format("Уср. %d", {FSpectrCountAverage}));
    } else {
        button.SetText(QStringLiteral("Усред."));
    }
    // The max-hold delay follows the count too: a restore writes the switch before the
    // count, and the delay must not stay at the count before.
    FClearSpectrDelay = int(kClearMaxMsPerFrame) * (FIsSpectrAverage ? FSpectrCountAverage : 1);
    control<ui::ComboBox>("cbSpectrAverage").SetText(ui::Format("%d", {FSpectrCountAverage}));
    // The count goes to the channel on every write, whether averaging is on or off.
    raise(ChannelCommand::SpectrAverage, FSpectrCountAverage);
}

void TAnalyzerForm::SetIsSpectrAverage(bool value) {
    FIsSpectrAverage = value;
    // Switching off sets an average of 1, a single frame.
    FCRT->SetAverage(value ? FSpectrCountAverage : 1);
    auto& button = control<display::TBiText>("btxSpectrAverage");
    button.SetChecked(value);
    // The delay is kClearMaxMsPerFrame times the count, or times 1 when averaging is off.
    FClearSpectrDelay = int(kClearMaxMsPerFrame) * (value ? FSpectrCountAverage : 1);
    button.SetText(value ? ui::Format("Уср %d", {FSpectrCountAverage}) : QStringLiteral("Усред."));
    raise(ChannelCommand::IsSpectrAverage, value ? 1 : 0);
}

void TAnalyzerForm::SetRegimDemod(int value) {
    FRegimDemod = value;
    static constexpr std::array<const char*, 4> kModes = {"btxAM", "btxCW", "btxUSB", "btxLSB"};
    // Only the button matching the value is checked, so a value outside 0..3 unchecks all four.
    for (int mode = 0; mode < int(kModes.size()); ++mode) {
        control<display::TBiText>(kModes[size_t(mode)]).SetChecked(mode == value);
    }
    auto& tone = control<ui::TrackBar>("tbBeatTone");
    // The beat-tone bar works only in mode 1, the second button in the table.
    tone.SetEnabled(value == 1);
    tone.SetGutterColor(value == 1 ? kGutterEnabled : kGutterDisabled);
}

void TAnalyzerForm::SetBeatTone(int value) {
    // The value is clamped before it is stored, so the bar and the digit display show the same
    // number.
    FBeatTone = plrm1::kSettingLimits.beatTone.clamped(value);
    control<ui::TrackBar>("tbBeatTone").SetPosition(FBeatTone);
    control<ui::DigitDisplay>("vnBeatTone").SetValue(FBeatTone);
}

void TAnalyzerForm::SetAttIF(int value) {
    FAttIF = value;
    control<ui::TrackBar>("tbAmpIF").SetPosition(value);
}

void TAnalyzerForm::SetLevel(float value) {
    // The shown level is the attenuation shift plus the value. The wide screen shows one decimal;
    // the normal screen shows the rounded whole number.
    const float level = float(ShiftAllAtt()) + value;
    const int rounded = platform::roundToInt(double(level));
    FLevelDisp->SetValue(rounded);
    FvlaMax->SetCaption(FExtendedSpectr ? ui::Format("As= %5.1f дБ", {double(level)})
                                        : ui::Format("As= %.2d дБ", {rounded}));
}

void TAnalyzerForm::SetMaxPosition(int value) {
    // The column is turned into Hz around the centre: 1000000 Hz, a centre of 200, column 250 and
    // 10 Hz per pixel give 1000500.
    const int frequency =
        FFrequency + platform::roundToInt((value - FHalfWidth) * double(HzPerPixel()));
    FvlaFreqOfMax->SetCaption(ui::Format("Fs = %.3n", {frequency / 1000.0}));
}

void TAnalyzerForm::SetIsRecord(bool value) {
    FIsRecord = value;
    control<ui::Label>("laIsRecord").SetVisible(value);
    auto& record = control<display::TBiState>("bsRecord");
    setFontColor(record, value ? ui::clMaroon : ui::clGreen);
    record.SetMode(value ? 1 : 0);
    control<ui::ElapsedClock>("clockSession").SetActive(value);
    // The analysis button needs both recording and PTA. Each of the two setters checks the other's
    // flag, so the order of writes does not matter.
    control<display::TBiState>("bsToAnalysis").SetVisible(value && FPTAConnected);
}

void TAnalyzerForm::SetPTAConnected(bool value) {
    FPTAConnected = value;
    control<display::TBiState>("bsToAnalysis").SetVisible(value && FIsRecord);
}

void TAnalyzerForm::SetClientAK_Enabled(bool value) {
    FClientAK_Enabled = value;
    control<display::TBiText>("btxAnt").SetVisible(value);
}

void TAnalyzerForm::SetClientAK_Connect(bool value) {
    FClientAK_Connect = value;
    control<display::TBiText>("btxAnt").SetColor(value ? ui::clBlue : ui::clAqua);
}

void TAnalyzerForm::SetClientAK_Antenna(int value) {
    // Clamped so the menu-item array is always indexed in range.
    FClientAK_Antenna = std::clamp(value, 0, kAntennaCount - 1);
    ui::MenuItem& item = *FAntsMI[size_t(FClientAK_Antenna)];
    item.SetChecked(true);
    control<display::TBiText>("btxAnt").SetText(item.Caption());
    // These three buttons carry the antenna index plus 100 as their tag, so antenna 1 checks the
    // button tagged 101.
    for (const char* name : {"btxAnt0", "btxAnt1", "btxAnt2"}) {
        auto& button = control<display::TBiText>(name);
        button.SetChecked(button.Tag() == FClientAK_Antenna + 100);
    }
}

void TAnalyzerForm::SetClientAK_Channel(int value) {
    FClientAK_Channel = value;
    control<ui::Label>("laClientAK_Channel").SetCaption(ui::Format("%d", {value + 1}));
}

void TAnalyzerForm::SetAKCResult(const QString& value) {
    control<ui::Label>("laAKC").SetCaption(value);
}

void TAnalyzerForm::SetAKCEnabled(bool value) {
    control<display::TBiText>("btxAKC").SetVisible(value);
}

void TAnalyzerForm::SetAKCResultReal(bool value) {
    setFontColor(control<ui::Label>("laAKC"), value ? ui::clLime : ui::clSilver);
}

void TAnalyzerForm::SetIsAKC(bool value) {
    FIsAKC = value;
    control<display::TBiText>("btxAKC").SetChecked(value);
    // Switching off also blanks the last result.
    if (!value) {
        control<ui::Label>("laAKC").SetCaption(QString());
    }
}

void TAnalyzerForm::SetIsScanList(bool value) {
    FIsScanList = value;
    control<ui::BitmapLamp>("biIsScanList").SetOn(value);
}

void TAnalyzerForm::SetIsScanRange(bool value) {
    FIsScanRange = value;
    control<ui::BitmapLamp>("biIsScanRange").SetOn(value);
}

void TAnalyzerForm::SetScanByTimer(bool value) {
    FScanByTimer = value;
    control<ui::BitmapLamp>("biScanByTimer").SetOn(value);
}

void TAnalyzerForm::SetStartNetIQ(bool value) {
    FStartNetIQ = value;
    control<ui::Shape>("shNetAnlzrConnected").SetVisible(value);
}

void TAnalyzerForm::SetAutoRecord(bool value) {
    FAutoRecord = value;
    control<ui::Shape>("shAutoRecord").SetBrushColor(value ? ui::clRed : ui::clBlack);
}

void TAnalyzerForm::SetIsDecod(bool value) {
    FIsDecod = value;
    setFontColor(control<display::TBiState>("bsDecods"), value ? ui::clRed : ui::clNavy);
    control<ui::Label>("laDistortion").SetVisible(value);
}

void TAnalyzerForm::SetIsOpu(bool value) {
    FIsOpu = value;
    control<ui::Label>("laIsOpu").SetVisible(value);
    // Switching on shows the window, or brings it to the front if already shown. Switching off
    // only hides the label.
    if (value) {
        if (Visible()) {
            BringToFront();
        } else {
            Show();
        }
    }
}

void TAnalyzerForm::SetSMOConnected(bool value) {
    FSMOConnected = value;
    control<display::TBiState>("bsK1").SetEnabled(value);
    control<display::TBiState>("bsK2").SetEnabled(value);
    // The reset button follows the connection only while it is in use.
    if (FUseResetKC) {
        control<display::TBiState>("bsResetKC").SetEnabled(value);
    }
}

void TAnalyzerForm::SetUseResetKC(bool value) {
    FUseResetKC = value;
    control<display::TBiState>("bsResetKC").SetVisible(value);
}

void TAnalyzerForm::SetIsSession(bool value) {
    FIsSession = value;
    // Each write, on or off, records the current frequency in the last-frequencies list.
    rememberFrequency();
}

void TAnalyzerForm::SetBandLF(int value) {
    FBandLF = value;
    static constexpr std::array<const char*, 3> kBands = {"Откл.", "2.5 кГц", "3.4 кГц"};
    // Values outside 0..2 leave the caption empty.
    control<ui::Label>("laBandLF")
        .SetCaption(value >= 0 && value <= 2 ? QString::fromUtf8(kBands[size_t(value)])
                                             : QString());
}

void TAnalyzerForm::SetBandRpuByMarkers(int value) {
    FBandRpuByMarkers = value;
    static constexpr std::array<const char*, 5> kBandButton = {
        "btxBand01", "btxBand02", "btxBand04", "btxBand05", "btxBand06"};
    // The bandwidth replaces the caption of the current sub-band's button. SetSubBand restores
    // that caption when the band changes.
    control<display::TBiText>(kBandButton[size_t(FSubBand)])
        .SetText(ui::Format("%.0n", {double(value)}));
}

void TAnalyzerForm::SetRpuType(int value) {
    FRpuType = value;
    auto& type = control<ui::Label>("laRpuType");
    type.SetCaption(value == 1 ? QStringLiteral("K-517") : QStringLiteral("П-М1"));
    type.Show();
    // Points at one of four static tables, so the pointer stays valid. HzPerPixel reads through
    // it.
    FparrBandDiscret = &BandDiscret(FExtendedSpectr, value);
}

void TAnalyzerForm::LevelsByMarkers(float level1, float level2) {
    const float shift = float(ShiftAllAtt());
    // kNoLevel marks a missing level, whose caption keeps its old text. The difference is still
    // taken from both values as passed.
    if (level1 != kNoLevel) {
        FlaLevelMark1->SetCaption(ui::Format("A1= %5.1f dB", {double(shift + level1)}));
    }
    if (level2 != kNoLevel) {
        FlaLevelMark2->SetCaption(ui::Format("A2= %5.1f dB", {double(shift + level2)}));
    }
    FlaLevelDiff->SetCaption(ui::Format("dA= %5.1f dB", {double(level2 - level1)}));
}

} // namespace workstation
