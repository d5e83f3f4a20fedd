/*
 * Builds the decoder window and the settings panel with fixed settings, each placed at 20,20. The
 * decoder window gets its decoder parameters first, then three lines of text through feedText.
 */
#include "tools/control_gallery/channel_windows.h"

#include "display/system_resources.h"
#include "platform/core/cp1251.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace gallery {

namespace {

// Text as the receiver's decoder sends it: code page 1251, at most eight characters an event.
void feedText(workstation::TDecodForm& form, const std::string& utf8) {
    // In code page 1251 each character is one byte, so the eight-byte chunks never split one: 20
    // bytes go out as 8, 8 and 4.
    const std::string bytes = platform::utf8ToCp1251Lossy(utf8);
    for (size_t at = 0; at < bytes.size(); at += 8) {
        TDecodData data{};
        data.Count = static_cast<int32_t>(std::min<size_t>(8, bytes.size() - at));
        std::memcpy(data.Data, bytes.data() + at, static_cast<size_t>(data.Count));
        form.AddDecodData(data);
    }
}

} // namespace

std::unique_ptr<workstation::TDecodForm> makeDecoderWindow() {
    display::installResources();
    auto form = std::make_unique<workstation::TDecodForm>(nullptr);
    form->SetnRpu(0);
    form->SetStlg(500);
    form->SetVtlg(50);
    form->SetDecodRecord(true);
    form->SetFullSize(true);
    form->AddDecodParams(TDecodParams{1, 0, 0, 0, 0, 0, 0});
    feedText(*form, "ЦЦЦ ДЕ РАДИО 5 ЩРК 14250 КГЦ\nRYRYRYRY CQ CQ DE TEST\n"
                    "ПРИЕМ ВЕДЕТСЯ НОРМАЛЬНО ЗПТ СВЯЗЬ ЧЕРЕЗ 10 МИН\n");
    form->SetLeft(20);
    form->SetTop(20);
    return form;
}

std::unique_ptr<workstation::TSetForm> makeSettingsWindow() {
    display::installResources();
    auto form = std::make_unique<workstation::TSetForm>(nullptr);
    form->SetnRpu(0);
    form->SetTimeAGC(2);
    form->SetBandLF(1);
    form->SetInput(0);
    form->SetSquelch(true);
    form->SetSquelchThr(20);
    form->SetSquelchTime(10);
    form->SetThrAGC(5);
    form->SetIsFixStep(true);
    form->SetFixStepValue(100);
    form->SetScanByTimerPeriod(3000);
    form->SetLeft(20);
    form->SetTop(20);
    return form;
}

} // namespace gallery
