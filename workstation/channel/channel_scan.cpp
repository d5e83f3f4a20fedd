#include "workstation/channel/channel_scan.h"

#include "common/receiver_ranges.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/ui/format.h"
#include "workstation/channel/scan_list_file.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

namespace workstation {

namespace {

// The receiver's IF attenuation counts the other way from the list's.
constexpr int32_t kAmplIFTop = plrm1::kSettingLimits.attIF.max;

// The receiver's codes: 0 is upward (or the list, or a scan by timer), 1 the other.
int32_t receiverChoice(bool first) {
    return first ? 0 : 1;
}

std::filesystem::path operatorFile(const QString& name) {
    return platform::nativePath(name.toStdString());
}

} // namespace

ChannelScan::ChannelScan(int32_t ANRpu, ScanSurroundings& ASurroundings)
    : FnRpu(ANRpu), FSurroundings(ASurroundings) {}

bool ChannelScan::ScanRangeEmpty() const {
    return FScanRange.Fb == 0 || FScanRange.Fe == 0 || FScanRange.Fb == FScanRange.Fe;
}

void ChannelScan::saveLogged(platform::IniFile& ini) {
    if (const auto saved = ini.save(); !saved.ok()) {
        FSurroundings.logLine(ui::Format(QStringLiteral("Channel %d - can't write %s : \"%s\""),
                                         {FnRpu, QString::fromStdString(ini.path().string()),
                                          QString::fromStdString(saved.error.message())}));
    }
}

bool ChannelScan::readListLogged(const platform::IniFile& ini) {
    const std::optional<std::string> unread = readScanList(ini, FScanList);
    if (unread) {
        FSurroundings.logLine(ui::Format(
            QStringLiteral("Channel %d - can't read %s : \"%s\""),
            {FnRpu, QString::fromStdString(ini.path().string()), QString::fromStdString(*unread)}));
    }
    return !unread;
}

void ChannelScan::SaveScanListsToFile() {
    platform::IniFile ini(scanListFilePath(FnRpu));
    if (FListFileUnread && ini.loadError()) {
        // Told when it was loaded: the file stays as it is.
        return;
    }
    writeScanRange(ini, FScanRange);
    // A list the file holds but the channel could not read stays in it, until the operator
    // gives the channel a list of their own.
    if (!FListFileUnread) {
        writeScanList(ini, FScanList);
    }
    saveLogged(ini);
}

void ChannelScan::LoadScanListsFromFile() {
    platform::IniFile ini(scanListFilePath(FnRpu));
    FListFileUnread = !readListLogged(ini);
    if (ini.loadError()) {
        // Nothing of it could be read: the range stays too, and the file is not written.
        return;
    }
    FScanRange = TScanRange{};
    readScanRange(ini, FScanRange);
    // Written back as read: an absent file is made this way.
    saveLogged(ini);
    SendScanSelection();
}

void ChannelScan::SaveScanListsToFileEx(const QString& AFile) {
    platform::IniFile ini(operatorFile(AFile));
    writeScanList(ini, FScanList);
    saveLogged(ini);
}

void ChannelScan::LoadScanListsFromFileEx(const QString& AFile) {
    // The operator's file is only read: loading it changes nothing in it.
    const platform::IniFile ini(operatorFile(AFile));
    if (!readListLogged(ini)) {
        return;
    }
    FListFileUnread = false;
    if (FIsScanList) {
        LoadScanListToRpu();
    }
}

void ChannelScan::SendScanSelection() {
    if (FIsScanList) {
        LoadScanListToRpu();
    }
    if (FIsScanRange) {
        LoadScanRangeToRpu();
    }
}

void ChannelScan::LoadScanListToRpu() {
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
        FSurroundings.addScanChannel(sent);
    }
}

void ChannelScan::LoadScanRangeToRpu() {
    if (FScanRange.Fb == 0 || FScanRange.Fe == 0) {
        return;
    }
    TScan_Range sent{FScanRange.Fb, FScanRange.Fe, FScanRange.Step, FScanByTimerPeriod,
                     FScanRange.ThrStop};
    FSurroundings.addScanRange(sent);
}

void ChannelScan::SetIsScanList(bool AValue) {
    FIsScanList = AValue;
    FSurroundings.showIsScanList(AValue);
    if (AValue && FIsScanRange) {
        SetIsScanRange(false);
    }
    if (AValue) {
        LoadScanListToRpu();
    } else if (FScanning.Start && FScanning.ByList) {
        ScanStop();
    }
}

void ChannelScan::SetIsScanRange(bool AValue) {
    FIsScanRange = AValue;
    FSurroundings.showIsScanRange(AValue);
    if (AValue && FIsScanList) {
        SetIsScanList(false);
    }
    if (AValue) {
        LoadScanRangeToRpu();
    } else if (FScanning.Start && !FScanning.ByList) {
        ScanStop();
    }
}

void ChannelScan::ScanStart(int32_t ADirection) {
    if (!FIsScanList && !FIsScanRange) {
        return;
    }
    const bool up = ADirection != 0;
    if (FScanning.Start) {
        FScanning.Up = up;
        if (FSurroundings.runOn() && !FScanning.TimeScanAllowed) {
            FSurroundings.endRun();
        }
        FSurroundings.continueScanning(receiverChoice(up));
    } else {
        if (FIsScanList ? ScanListEmpty() : ScanRangeEmpty()) {
            return;
        }
        FScanning.Start = true;
        FScanning.ByList = FIsScanList;
        FScanning.Up = up;
        TScanStartParam start{receiverChoice(FIsScanList), receiverChoice(up),
                              receiverChoice(FScanByTimer), 0,
                              FIsScanList ? FScanList.Count - 1 : 0};
        if (FSurroundings.runOn()) {
            // The run ends, but the receiver stays on and the spectrum stays shown.
            FSurroundings.endRun();
            FScanning.TimeScanAllowed = true;
            FSurroundings.switchReceiverOn();
        }
        FSurroundings.startScanning(start);
    }
    FSurroundings.showScanning(true);
    SetScanningPause(false);
}

void ChannelScan::ScanStopRequest() {
    if (FScanning.Pause) {
        ScanStop();
        return;
    }
    // The analyzer's pause display stays as it is.
    FScanning.Pause = true;
    FSurroundings.stopScanning();
}

void ChannelScan::ScanStop() {
    if (!FScanning.Start) {
        return;
    }
    FScanning.Start = false;
    FSurroundings.stopScanning();
    FSurroundings.showScanning(false);
    SetScanningPause(false);
    FSurroundings.restoreBandIF();
}

void ChannelScan::SetScanningPause(bool AValue) {
    FScanning.Pause = AValue;
    FSurroundings.showScanningPause(AValue);
}

void ChannelScan::PausedByReceiver(const TPlrM1StopScan& AStop) {
    FScanning.PauseParam = AStop;
    FSurroundings.showScanningPauseByFind(AStop.Reason != 0);
    SetScanningPause(true);
}

void ChannelScan::SetScanningStopFind(bool) {
    // The option cannot be turned off: the panel always shows it on.
    FScanning.StopFind = true;
    FSurroundings.showScanningStopFind(true);
}

void ChannelScan::SetScanByTimer(bool AValue) {
    FScanByTimer = AValue;
    if (AValue && runsUnpaused()) {
        ScanStop();
    }
    SendScanSelection();
    FSurroundings.showScanByTimer(AValue);
}

void ChannelScan::SetScanByTimerPeriod(int32_t AValue) {
    FScanByTimerPeriod = std::clamp(AValue, kScanPeriodMin, kScanPeriodMax);
    if (FScanByTimer && runsUnpaused()) {
        ScanStop();
    }
    SendScanSelection();
    FSurroundings.showScanByTimerPeriod(FScanByTimerPeriod);
}

void ChannelScan::ScanListEdited() {
    FListFileUnread = false;
    if (runsUnpaused() && FIsScanList) {
        ScanStop();
    }
    if (FIsScanList) {
        LoadScanListToRpu();
    }
}

void ChannelScan::ScanRangeEdited() {
    if (runsUnpaused() && FIsScanRange) {
        ScanStop();
    }
    if (FIsScanRange) {
        LoadScanRangeToRpu();
    }
}

} // namespace workstation
