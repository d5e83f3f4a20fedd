#include "workstation/channel/instance_km1.h"

#include "platform/ui/message_box.h"
#include "platform/ui/screen.h"
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/receivers/plr_m1_core.h"
#include "workstation/windows/ompk_scan_list.h"
#include "workstation/windows/ompk_scan_range.h"
#include "workstation/windows/ompk_set_analyzer.h"

// Scanning as the channel shows it: its scan part keeps the list and the range and drives
// the receiver's scan; here are the scan windows, their messages, the reload question, and
// what the part sends and shows, put through to the receiver binding and the windows.
namespace workstation {

namespace {

// A window placed at the point, moved up so that its bottom stays on the screen.
void placeOnScreen(ui::Form& form, const TCommandPoint& point) {
    const int screenHeight = ui::screenMetrics().height;
    form.SetLeft(point.X);
    form.SetTop(point.Y + form.Height() > screenHeight ? screenHeight - form.Height() : point.Y);
}

// The file named in a posted message: its own copy, or nothing.
QString fileNameOf(intptr_t lParam) {
    return lParam == 0 ? QString() : QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam));
}

} // namespace

void TInstanceKM1::ScanAdapter::addScanChannel(TScanChannel& AChannel) {
    if (TPlrM1Core* core = FChannel.rpu()) {
        core->AddScanChannel(FChannel.FnRpu, AChannel);
    }
}

void TInstanceKM1::ScanAdapter::addScanRange(TScan_Range& ARange) {
    if (TPlrM1Core* core = FChannel.rpu()) {
        core->AddScanRange(FChannel.FnRpu, ARange);
    }
}

void TInstanceKM1::ScanAdapter::startScanning(TScanStartParam& AParam) {
    if (TPlrM1Core* core = FChannel.rpu()) {
        core->StartScanning(FChannel.FnRpu, AParam);
    }
}

void TInstanceKM1::ScanAdapter::continueScanning(int32_t ADown) {
    if (TPlrM1Core* core = FChannel.rpu()) {
        core->ContinueScanning(FChannel.FnRpu, ADown);
    }
}

void TInstanceKM1::ScanAdapter::stopScanning() {
    if (TPlrM1Core* core = FChannel.rpu()) {
        core->StopScanning(FChannel.FnRpu);
    }
}

void TInstanceKM1::ScanAdapter::restoreBandIF() {
    FChannel.sendBandIF(FChannel.FBandIF);
}

void TInstanceKM1::ScanAdapter::switchReceiverOn() {
    if (TPlrM1Core* core = FChannel.rpu()) {
        core->SetStart(FChannel.FnRpu, 1);
    }
}

void TInstanceKM1::ScanAdapter::showIsScanList(bool AValue) {
    FChannel.FAnlzrForm->SetIsScanList(AValue);
}

void TInstanceKM1::ScanAdapter::showIsScanRange(bool AValue) {
    FChannel.FAnlzrForm->SetIsScanRange(AValue);
}

void TInstanceKM1::ScanAdapter::showScanning(bool AValue) {
    FChannel.FAnlzrForm->SetIsScanning(AValue);
}

void TInstanceKM1::ScanAdapter::showScanningPause(bool AValue) {
    FChannel.FAnlzrForm->SetScanningPause(AValue);
}

void TInstanceKM1::ScanAdapter::showScanningPauseByFind(bool AValue) {
    FChannel.SetScanningPauseByFind(AValue);
}

void TInstanceKM1::ScanAdapter::showScanningStopFind(bool AValue) {
    FChannel.FSetForm->SetScanningStopFind(AValue);
}

void TInstanceKM1::ScanAdapter::showScanByTimer(bool AValue) {
    FChannel.FAnlzrForm->SetScanByTimer(AValue);
    FChannel.FSetForm->SetScanByTimer(AValue);
}

void TInstanceKM1::ScanAdapter::showScanByTimerPeriod(int32_t AValue) {
    FChannel.FSetForm->SetScanByTimerPeriod(AValue);
}

void TInstanceKM1::createScanWindows() {
    // Top-level windows, freed by the channel in its own order.
    FScanListForm = std::make_unique<TScanListForm>(nullptr);
    FScanRangeForm = std::make_unique<TScanRangeForm>(nullptr);
}

void TInstanceKM1::LoadScanListsFromFileEx(const QString& AFile) {
    FScan.LoadScanListsFromFileEx(AFile);
    FScanListForm->RefreshScanList();
}

void TInstanceKM1::ShowScanList(const TCommandPoint& APoint) {
    placeOnScreen(*FScanListForm, APoint);
    FScanListForm->AddScanList(&FScan.ScanList());
    FScanListForm->SetMainForm(Handle());
    FScanListForm->SetMainMessage(WM_SCAN_LIST);
    FScanListForm->Show();
}

void TInstanceKM1::ShowScanRange(const TCommandPoint& APoint) {
    placeOnScreen(*FScanRangeForm, APoint);
    FScanRangeForm->SetMainForm(Handle());
    FScanRangeForm->SetMainMessage(WM_SCAN_RANGE);
    const bool wasSet = ScanRange().Fb != 0;
    FScanRangeForm->AddScanRange(&ScanRange());
    // A range the window has just given its defaults is new to the receiver too.
    if (!wasSet && ScanRange().Fb != 0) {
        FScan.ScanRangeEdited();
    }
    FScanRangeForm->Show();
}

void TInstanceKM1::ReloadScanLists() {
    const int answer =
        ui::messageBox(nullptr, QStringLiteral("Загрузить новые список сканирования ?"),
                       QStringLiteral("Подтверждение"),
                       ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION | ui::MB_SYSTEMMODAL);
    if (answer == ui::IDYES) {
        LoadScanListsFromFile();
    }
}

intptr_t TInstanceKM1::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_SCAN_LIST) {
        if (wParam == TScanListForm::kListChanged) {
            FScan.ScanListEdited();
            return 0;
        }
        // A name travels only with a load or a save; one without a name is dropped.
        const bool fileNamed =
            wParam == TScanListForm::kLoadFromFile || wParam == TScanListForm::kSaveToFile;
        const QString file = fileNamed ? fileNameOf(lParam) : QString();
        if (file.isEmpty()) {
            return 0;
        }
        if (wParam == TScanListForm::kLoadFromFile) {
            LoadScanListsFromFileEx(file);
        } else {
            SaveScanListsToFileEx(file);
        }
        return 0;
    }
    if (message == WM_SCAN_RANGE) {
        if (wParam == TScanRangeForm::kRangeChanged) {
            FScan.ScanRangeEdited();
        }
        return 0;
    }
    return ui::WinControl::WndProc(message, wParam, lParam);
}

} // namespace workstation
