/*
 * Edits one channel's scan range in a small stay-on-top dialog. AddScanRange fills the spin edits
 * from the channel's record, and Write copies them back into the same record and posts
 * kRangeChanged to the main window. Frequencies are shown in whole kilohertz and stored in hertz.
 * The Write button turns on with any spin change and off after loading and after each write, so it
 * shows whether the window holds values not yet written.
 */
#include "workstation/windows/ompk_scan_range.h"

#include "workstation/windows/spin_ranges.h"

#include "platform/core/message_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/spin_edit.h"

#include <array>

namespace workstation {
namespace {

using ui::make;
using Row = ui::ControlDescription;

// clang-format off
const std::array kRangeDesign = {
    Row{.name = "laFreqB", .kind = make<ui::Label>, .left = 6, .top = 8, .width = 150, .height = 13, .text = QStringLiteral("Начальная частота, кГц")},
    Row{.name = "seFreqB", .kind = make<ui::SpinEdit>, .left = 160, .top = 4, .width = 80, .height = 21},
    Row{.name = "laFreqE", .kind = make<ui::Label>, .left = 6, .top = 32, .width = 150, .height = 13, .text = QStringLiteral("Конечная частота, кГц")},
    Row{.name = "seFreqE", .kind = make<ui::SpinEdit>, .left = 160, .top = 28, .width = 80, .height = 21},
    Row{.name = "laStep", .kind = make<ui::Label>, .left = 6, .top = 56, .width = 150, .height = 13, .text = QStringLiteral("Шаг сканирования, Гц")},
    Row{.name = "seStep", .kind = make<ui::SpinEdit>, .left = 160, .top = 52, .width = 80, .height = 21},
    Row{.name = "laTimeStop", .kind = make<ui::Label>, .left = 6, .top = 80, .width = 150, .height = 13, .text = QStringLiteral("Время обнаружения, мСек")},
    Row{.name = "seTimeStop", .kind = make<ui::SpinEdit>, .left = 160, .top = 76, .width = 80, .height = 21},
    Row{.name = "laThrStop", .kind = make<ui::Label>, .left = 6, .top = 104, .width = 150, .height = 13, .text = QStringLiteral("Порог обнаружения, дБ")},
    Row{.name = "seThrStop", .kind = make<ui::SpinEdit>, .left = 160, .top = 100, .width = 80, .height = 21},
    Row{.name = "bbWrite", .kind = make<ui::Button>, .left = 30, .top = 128, .width = 90, .height = 25, .text = QStringLiteral("Записать")},
    Row{.name = "bbClose", .kind = make<ui::Button>, .left = 128, .top = 128, .width = 90, .height = 25, .text = QStringLiteral("Закрыть")},
};
// clang-format on

constexpr SpinRange kRangeSpins[] = {
    {"seFreqB", kFrequencyRangeKHz.min, kFrequencyRangeKHz.max, 1, 5000},
    {"seFreqE", kFrequencyRangeKHz.min, kFrequencyRangeKHz.max, 1, 7000},
    {"seStep", 100, 10000, 100, 4000},
    {"seTimeStop", 20, 5000, 10, 300},
    {"seThrStop", 0, 119, 1, 50},
};

// What a range not set yet starts with.
constexpr TScanRange kDefaultRange{6000000, 7000000, 5000, 500, 0};

} // namespace

TScanRangeForm::TScanRangeForm(ui::Component* owner) : ui::Form(owner) {
    SetCaption(QStringLiteral("Дипазон сканирования"));
    SetBorderStyle(ui::bsDialog);
    SetFormStyle(ui::fsStayOnTop);
    SetClientWidth(247);
    SetClientHeight(156);
    FControls = ui::buildWindow(*this, kRangeDesign);
    applySpinRanges(FControls, kRangeSpins);
    for (const SpinRange& range : kRangeSpins) {
        // Every spin listed in kRangeSpins enables Write on any change.
        FControls.get<ui::SpinEdit>(range.name).OnChange = [this](ui::Control*) {
            FControls.get<ui::Button>("bbWrite").SetEnabled(true);
        };
    }
    FControls.get<ui::Button>("bbWrite").OnClick = [this](ui::Control*) { Write(); };
    FControls.get<ui::Button>("bbClose").OnClick = [this](ui::Control*) { Close(); };
}

void TScanRangeForm::AddScanRange(TScanRange* range) {
    FpScanRange = range;
    // An Fb of 0 marks a range never set. The defaults are then written into the channel's record
    // itself, not only shown.
    if (range->Fb == 0) {
        *range = kDefaultRange;
    }
    FControls.get<ui::SpinEdit>("seFreqB").SetValue(wholeKHz(range->Fb));
    FControls.get<ui::SpinEdit>("seFreqE").SetValue(wholeKHz(range->Fe));
    FControls.get<ui::SpinEdit>("seStep").SetValue(range->Step);
    FControls.get<ui::SpinEdit>("seTimeStop").SetValue(range->TimeStop);
    FControls.get<ui::SpinEdit>("seThrStop").SetValue(range->ThrStop);
    // This is done last, so the button starts off even if setting the values raised OnChange.
    FControls.get<ui::Button>("bbWrite").SetEnabled(false);
}

void TScanRangeForm::Write() {
    // Before AddScanRange there is no record, so Write does nothing.
    if (FpScanRange == nullptr) {
        return;
    }
    // Kilohertz are turned back into hertz: 6500 becomes 6500000. The other three spins are stored
    // as shown.
    FpScanRange->Fb = FControls.get<ui::SpinEdit>("seFreqB").AsInteger() * 1000;
    FpScanRange->Fe = FControls.get<ui::SpinEdit>("seFreqE").AsInteger() * 1000;
    FpScanRange->Step = FControls.get<ui::SpinEdit>("seStep").AsInteger();
    FpScanRange->TimeStop = FControls.get<ui::SpinEdit>("seTimeStop").AsInteger();
    FpScanRange->ThrStop = FControls.get<ui::SpinEdit>("seThrStop").AsInteger();
    // The channel is told with kRangeChanged and no argument; the new values are already in the
    // record it shares with this window.
    platform::postMessage(FMainForm, FMainMessage, kRangeChanged, 0);
    FControls.get<ui::Button>("bbWrite").SetEnabled(false);
}

} // namespace workstation
