/*
 * Builds the scan-entry editor from the kEditDesign table, limits its spin edits through the
 * kEditRanges table, and exposes each field as an integer read or written straight through its
 * named spin edit. No value is cached: every getter reads the control, so after the dialog closes
 * with bbOk the getters return what the operator left. Frequency is held in kHz; FreqHz and
 * SetFreqHz convert at the edge.
 */
#include "workstation/windows/scan_list_edit.h"

#include "workstation/windows/spin_ranges.h"

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/spin_edit.h"

#include <array>

namespace workstation {
namespace {

using ui::make;
using Row = ui::ControlDescription;

// clang-format off
const std::array kEditDesign = {
    Row{.name = "laFreq", .kind = make<ui::Label>, .left = 8, .top = 12, .width = 150, .height = 13, .text = QStringLiteral("Частота, кГц")},
    Row{.name = "seFreq", .kind = make<ui::SpinEdit>, .left = 170, .top = 8, .width = 90, .height = 21},
    Row{.name = "laBand", .kind = make<ui::Label>, .left = 8, .top = 38, .width = 150, .height = 13, .text = QStringLiteral("Полоса, Гц")},
    Row{.name = "seBand", .kind = make<ui::SpinEdit>, .left = 170, .top = 34, .width = 90, .height = 21},
    Row{.name = "laAttHF", .kind = make<ui::Label>, .left = 8, .top = 64, .width = 150, .height = 13, .text = QStringLiteral("Атт ВЧ, дБ")},
    Row{.name = "seAttHF", .kind = make<ui::SpinEdit>, .left = 170, .top = 60, .width = 90, .height = 21},
    Row{.name = "laAmplIF", .kind = make<ui::Label>, .left = 8, .top = 90, .width = 150, .height = 13, .text = QStringLiteral("Атт ПЧ, дБ")},
    Row{.name = "seAmplIF", .kind = make<ui::SpinEdit>, .left = 170, .top = 86, .width = 90, .height = 21},
    Row{.name = "laTimeStop", .kind = make<ui::Label>, .left = 8, .top = 116, .width = 160, .height = 13, .text = QStringLiteral("Время обнаружения, мСек")},
    Row{.name = "seTimeStop", .kind = make<ui::SpinEdit>, .left = 170, .top = 112, .width = 90, .height = 21},
    Row{.name = "laThrStop", .kind = make<ui::Label>, .left = 8, .top = 142, .width = 160, .height = 13, .text = QStringLiteral("Порог обнаружения, дБ")},
    Row{.name = "seThrStop", .kind = make<ui::SpinEdit>, .left = 170, .top = 138, .width = 90, .height = 21},
    Row{.name = "bbOk", .kind = make<ui::Button>, .left = 40, .top = 172, .width = 90, .height = 25, .text = QStringLiteral("Записать")},
    Row{.name = "bbCancel", .kind = make<ui::Button>, .left = 140, .top = 172, .width = 90, .height = 25, .text = QStringLiteral("Отмена")},
};
// clang-format on

constexpr SpinRange kEditRanges[] = {
    {"seFreq", kFrequencyRangeKHz.min, kFrequencyRangeKHz.max, 1, 7000},
    {"seBand", 100, 8000, 10, 4000},
    {"seAttHF", plrm1::kSettingLimits.attHF.min, plrm1::kSettingLimits.attHF.max, 3, 0},
    {"seAmplIF", plrm1::kSettingLimits.attIF.min, plrm1::kSettingLimits.attIF.max, 1, 0},
    {"seTimeStop", 20, 5000, 10, 300},
    {"seThrStop", 0, 119, 1, 0},
};

} // namespace

// buildWindow must run before applySpinRanges, which finds the spin edits by name; starting values
// come from that table, e.g. seFreq 7000 kHz and seTimeStop 300. The buttons end a modal run with
// mrOk or mrCancel without handlers.
TSLEditForm::TSLEditForm(ui::Component* owner) : ui::Form(owner) {
    SetCaption(QStringLiteral("Частота сканирования"));
    SetBorderStyle(ui::bsDialog);
    SetClientWidth(270);
    SetClientHeight(205);
    FControls = ui::buildWindow(*this, kEditDesign);
    applySpinRanges(FControls, kEditRanges);
    FControls.get<ui::Button>("bbOk").SetModalResult(ui::mrOk);
    FControls.get<ui::Button>("bbCancel").SetModalResult(ui::mrCancel);
}

// 7000 kHz reads as 7000000 Hz; any part below a kHz given to SetFreqHz is lost.
int TSLEditForm::FreqHz() const {
    return FreqkHz() * 1000;
}

// 7001500 Hz shows as 7002 kHz, 7000500 Hz as 7000.
void TSLEditForm::SetFreqHz(int value) {
    SetFreqkHz(wholeKHz(value));
}

// Reads the spin edit's current value as an integer on every call.
int TSLEditForm::value(std::string_view name) const {
    return FControls.get<ui::SpinEdit>(name).AsInteger();
}

void TSLEditForm::setValue(std::string_view name, int value) {
    FControls.get<ui::SpinEdit>(name).SetValue(value);
}

} // namespace workstation
