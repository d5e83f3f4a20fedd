#include "workstation/channel/instance_km1.h"

#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/ui/format.h"
#include "platform/ui/message_box.h"
#include "platform/ui/screen.h"
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/channel/scan_list_file.h"
#include "workstation/receivers/plr_m1_core.h"
#include "workstation/windows/ompk_scan_list.h"
#include "workstation/windows/ompk_scan_range.h"
#include "workstation/windows/ompk_set_analyzer.h"

#include <algorithm>

// Scanning: the channel keeps one scan list and one scan range, stores them in its file
// beside the program, loads the selected one into its receiver and drives the receiver's
// scan. The receiver scans; the channel sends the list, the range and the commands, and
// follows the scan's state: idle, running, paused.
namespace workstation {

namespace {

// The receiver's IF attenuation counts the other way from the list's.
constexpr int32_t kAmplIFTop = 119;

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

std::filesystem::path operatorFile(const QString& name) {
    return platform::nativePath(name.toStdString());
}

} // namespace

void TInstanceKM1::createScanWindows() {
    // Top-level windows, freed by the channel in its own order.
    FScanListForm = std::make_unique<TScanListForm>(nullptr);
    FScanRangeForm = std::make_unique<TScanRangeForm>(nullptr);
}

bool TInstanceKM1::ScanRangeEmpty() const {
    return FScanRange.Fb == 0 || FScanRange.Fe == 0 || FScanRange.Fb == FScanRange.Fe;
}

void TInstanceKM1::logScanFileFailure(const std::filesystem::path& path,
                                      std::error_code error) const {
    LogMsg(ui::Format(
        QStringLiteral("Channel %d - can't write %s : \"%s\""),
        {FnRpu, QString::fromStdString(path.string()), QString::fromStdString(error.message())}));
}

void TInstanceKM1::SaveScanListsToFile() {
    platform::IniFile ini(scanListFilePath(FnRpu));
    writeScanRange(ini, FScanRange);
    writeScanList(ini, FScanList);
    if (const auto saved = ini.save(); !saved.ok()) {
        logScanFileFailure(ini.path(), saved.error);
    }
}

void TInstanceKM1::LoadScanListsFromFile() {
    FScanList = TScanList{};
    FScanRange = TScanRange{};
    platform::IniFile ini(scanListFilePath(FnRpu));
    readScanRange(ini, FScanRange);
    readScanList(ini, FScanList);
    // Written back as read: an absent file is made this way.
    if (const auto saved = ini.save(); !saved.ok()) {
        logScanFileFailure(ini.path(), saved.error);
    }
    sendScanSelection();
}

void TInstanceKM1::SaveScanListsToFileEx(const QString& AFile) {
    platform::IniFile ini(operatorFile(AFile));
    writeScanList(ini, FScanList);
    if (const auto saved = ini.save(); !saved.ok()) {
        logScanFileFailure(ini.path(), saved.error);
    }
}

void TInstanceKM1::LoadScanListsFromFileEx(const QString& AFile) {
    // The operator's file is only read: loading it changes nothing in it.
    const platform::IniFile ini(operatorFile(AFile));
    readScanList(ini, FScanList);
    if (FIsScanList) {
        LoadScanListToRpu();
    }
    FScanListForm->RefreshScanList();
}

void TInstanceKM1::sendScanSelection() {
    if (FIsScanList) {
        LoadScanListToRpu();
    }
    if (FIsScanRange) {
        LoadScanRangeToRpu();
    }
}

void TInstanceKM1::LoadScanListToRpu() {
    if (!rpu()) {
        return;
    }
    for (int32_t i = 0; i < FScanList.Count; ++i) {
        const TScanChannel& stored = FScanList.List[static_cast<std::size_t>(i)];
        // The dwell is the channel's, not the entry's own detection time.
        TScanChannel sent{i,
                          stored.Freq,
                          stored.Band,
                          stored.AttHF,
                          kAmplIFTop - stored.AmplIF,
                          stored.AmplLF,
                          FScanByTimerPeriod,
                          stored.ThrFind};
        rpu()->AddScanChannel(FnRpu, sent);
    }
}

void TInstanceKM1::LoadScanRangeToRpu() {
    if (!rpu() || FScanRange.Fb == 0 || FScanRange.Fe == 0) {
        return;
    }
    TScan_Range sent{FScanRange.Fb, FScanRange.Fe, FScanRange.Step, FScanByTimerPeriod,
                     FScanRange.ThrStop};
    rpu()->AddScanRange(FnRpu, sent);
}

void TInstanceKM1::ShowScanList(const TCommandPoint& APoint) {
    placeOnScreen(*FScanListForm, APoint);
    FScanListForm->AddScanList(&FScanList);
    FScanListForm->SetMainForm(Handle());
    FScanListForm->SetMainMessage(WM_SCAN_LIST);
    FScanListForm->Show();
}

void TInstanceKM1::ShowScanRange(const TCommandPoint& APoint) {
    placeOnScreen(*FScanRangeForm, APoint);
    FScanRangeForm->SetMainForm(Handle());
    FScanRangeForm->SetMainMessage(WM_SCAN_RANGE);
    const bool wasSet = FScanRange.Fb != 0;
    FScanRangeForm->AddScanRange(&FScanRange);
    // A range the window has just given its defaults is new to the receiver too.
    if (!wasSet && FScanRange.Fb != 0) {
        scanRangeEdited();
    }
    FScanRangeForm->Show();
}

void TInstanceKM1::SetIsScanList(bool AValue) {
    FIsScanList = AValue;
    FAnlzrForm->SetIsScanList(AValue);
    if (AValue && FIsScanRange) {
        SetIsScanRange(false);
    }
    if (AValue) {
        LoadScanListToRpu();
    } else if (FScanning.Start && FScanning.ByList) {
        ScanStop();
    }
}

void TInstanceKM1::SetIsScanRange(bool AValue) {
    FIsScanRange = AValue;
    FAnlzrForm->SetIsScanRange(AValue);
    if (AValue && FIsScanList) {
        SetIsScanList(false);
    }
    if (AValue) {
        LoadScanRangeToRpu();
    } else if (FScanning.Start && !FScanning.ByList) {
        ScanStop();
    }
}

void TInstanceKM1::ScanStart(int32_t ADirection) {
    if (!FIsScanList && !FIsScanRange) {
        return;
    }
    const bool up = ADirection != 0;
    if (FScanning.Start) {
        FScanning.Up = up;
        if (Start() && !FScanning.TimeScanAllowed) {
            SetStart(false);
        }
        if (rpu()) {
            rpu()->ContinueScanning(FnRpu, up ? 0 : 1);
        }
    } else {
        if (FIsScanList ? ScanListEmpty() : ScanRangeEmpty()) {
            return;
        }
        FScanning.Start = true;
        FScanning.ByList = FIsScanList;
        FScanning.Up = up;
        TScanStartParam start{FIsScanList ? 0 : 1, up ? 0 : 1, FScanByTimer ? 0 : 1, 0,
                              FIsScanList ? FScanList.Count - 1 : 0};
        if (Start()) {
            // The run ends, but the receiver stays on and the spectrum stays shown.
            SetStart(false);
            FScanning.TimeScanAllowed = true;
            if (rpu()) {
                rpu()->SetStart(FnRpu, 1);
            }
        }
        if (rpu()) {
            rpu()->StartScanning(FnRpu, start);
        }
    }
    FAnlzrForm->SetIsScanning(true);
    SetScanningPause(false);
}

void TInstanceKM1::ScanStopRequest() {
    if (FScanning.Pause) {
        ScanStop();
        return;
    }
    // The analyzer's pause display stays as it is.
    FScanning.Pause = true;
    if (rpu()) {
        rpu()->StopScanning(FnRpu);
    }
}

void TInstanceKM1::ScanStop() {
    if (!FScanning.Start) {
        return;
    }
    FScanning.Start = false;
    if (rpu()) {
        rpu()->StopScanning(FnRpu);
    }
    FAnlzrForm->SetIsScanning(false);
    SetScanningPause(false);
    if (rpu()) {
        rpu()->SetBandIF(FnRpu, FBandIF);
    }
}

void TInstanceKM1::SetScanningStopFind(bool) {
    // The option cannot be turned off: the panel always shows it on.
    FScanning.StopFind = true;
    FSetForm->SetScanningStopFind(true);
}

void TInstanceKM1::SetScanByTimer(bool AValue) {
    FScanByTimer = AValue;
    if (AValue && scanRunsUnpaused()) {
        ScanStop();
    }
    sendScanSelection();
    FAnlzrForm->SetScanByTimer(AValue);
    FSetForm->SetScanByTimer(AValue);
}

void TInstanceKM1::SetScanByTimerPeriod(int32_t AValue) {
    FScanByTimerPeriod = std::clamp(AValue, kScanPeriodMin, kScanPeriodMax);
    if (FScanByTimer && scanRunsUnpaused()) {
        ScanStop();
    }
    sendScanSelection();
    FSetForm->SetScanByTimerPeriod(FScanByTimerPeriod);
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

void TInstanceKM1::scanListEdited() {
    if (scanRunsUnpaused() && FIsScanList) {
        ScanStop();
    }
    if (FIsScanList) {
        LoadScanListToRpu();
    }
}

void TInstanceKM1::scanRangeEdited() {
    if (scanRunsUnpaused() && FIsScanRange) {
        ScanStop();
    }
    if (FIsScanRange) {
        LoadScanRangeToRpu();
    }
}

intptr_t TInstanceKM1::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_SCAN_LIST) {
        if (wParam == TScanListForm::kListChanged) {
            scanListEdited();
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
            scanRangeEdited();
        }
        return 0;
    }
    return ui::WinControl::WndProc(message, wParam, lParam);
}

} // namespace workstation
