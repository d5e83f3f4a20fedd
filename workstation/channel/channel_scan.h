#pragma once

#include "common/receiver_records.h"
#include "common/scan_records.h"
#include "workstation/channel/scan_state.h"

#include <QString>

#include <cstdint>

namespace platform {
class IniFile;
} // namespace platform

// A channel's scan on its own: the scan list and the scan range, their file beside the
// program and the operator's list files, what is sent to the receiver, and the scan's
// states (idle, running, paused). The receiver scans; this part sends it the list, the
// range and the commands. What it asks of the channel around it goes through
// ScanSurroundings, so the whole state table can be driven without a window or receiver.
namespace workstation {

class ScanSurroundings {
public:
    virtual ~ScanSurroundings() = default;

    // The receiver's scan commands, their records as the receiver binding takes them;
    // with no receiver bound they go nowhere.
    virtual void addScanChannel(TScanChannel& AChannel) = 0;
    virtual void addScanRange(TScan_Range& ARange) = 0;
    virtual void startScanning(TScanStartParam& AParam) = 0;
    // ADown: 0 upward, 1 downward, as the receiver counts.
    virtual void continueScanning(int32_t ADown) = 0;
    virtual void stopScanning() = 0;
    // After a scan the receiver is tuned to the channel's own IF band again.
    virtual void restoreBandIF() = 0;

    // The reception run the scan interrupts.
    virtual bool runOn() const = 0;
    virtual void endRun() = 0;
    // Keeps the receiver switched on while the scan runs in place of the run.
    virtual void switchReceiverOn() = 0;

    // What the analyzer and the settings panel show of the scan.
    virtual void showIsScanList(bool AValue) = 0;
    virtual void showIsScanRange(bool AValue) = 0;
    virtual void showScanning(bool AValue) = 0;
    virtual void showScanningPause(bool AValue) = 0;
    virtual void showScanningPauseByFind(bool AValue) = 0;
    virtual void showScanningStopFind(bool AValue) = 0;
    virtual void showScanByTimer(bool AValue) = 0;
    virtual void showScanByTimerPeriod(int32_t AValue) = 0;

    // A line for the debug window.
    virtual void logLine(const QString& ALine) = 0;
};

class ChannelScan {
public:
    static constexpr int32_t kScanPeriodMin = 500;
    static constexpr int32_t kScanPeriodMax = 5000;

    // The scan of receiver ANRpu; its file is "ScanList<ANRpu>.dat".
    ChannelScan(int32_t ANRpu, ScanSurroundings& ASurroundings);

    // The windows edit the list and the range in place.
    TScanList& ScanList() { return FScanList; }
    TScanRange& ScanRange() { return FScanRange; }
    bool ScanListEmpty() const { return FScanList.Count == 0; }
    bool ScanRangeEmpty() const;
    const TScanning& Scanning() const { return FScanning; }

    bool IsScanList() const { return FIsScanList; }
    // Selecting one kind deselects the other; deselecting the kind that runs stops it.
    void SetIsScanList(bool AValue);
    bool IsScanRange() const { return FIsScanRange; }
    void SetIsScanRange(bool AValue);
    bool ScanByTimer() const { return FScanByTimer; }
    void SetScanByTimer(bool AValue);
    int32_t ScanByTimerPeriod() const { return FScanByTimerPeriod; }
    // The dwell at each frequency, kScanPeriodMin..kScanPeriodMax ms.
    void SetScanByTimerPeriod(int32_t AValue);
    // Always on, whatever is written.
    void SetScanningStopFind(bool AValue);

    // The program's file: a load sends what is selected. A list that cannot be read, whole
    // or in part, is logged once and leaves the channel's list as it was; the file's list
    // then stays as it is at every save, until the operator edits the list or loads one.
    void SaveScanListsToFile();
    void LoadScanListsFromFile();
    // A list file the operator named: its "[Список]" only; one that cannot be read whole is
    // logged and leaves the channel's list as it was.
    void SaveScanListsToFileEx(const QString& AFile);
    void LoadScanListsFromFileEx(const QString& AFile);
    void LoadScanListToRpu();
    void LoadScanRangeToRpu();
    // The list or the range, whichever is selected.
    void SendScanSelection();
    // An edit in a window: a running unpaused scan of that kind stops, and the new one is
    // sent when selected.
    void ScanListEdited();
    void ScanRangeEdited();

    // Starts a scan of the selected kind, or continues the running one; 1 upward.
    void ScanStart(int32_t ADirection);
    // Pauses the scan; a paused one stops.
    void ScanStopRequest();
    void ScanStop();
    void SetScanningPause(bool AValue);
    // The receiver stopped on a frequency: the scan pauses there, and the reason is shown.
    void PausedByReceiver(const TPlrM1StopScan& AStop);

private:
    bool runsUnpaused() const { return FScanning.Start && !FScanning.Pause; }
    // A scan file that could not be written is logged; what the channel holds stays.
    void saveLogged(platform::IniFile& ini);
    // The list from the file, or a line in the log and the list as it was.
    bool readListLogged(const platform::IniFile& ini);

    int32_t FnRpu;
    ScanSurroundings& FSurroundings;
    TScanList FScanList;
    TScanRange FScanRange;
    TScanning FScanning;
    bool FIsScanList = false;
    bool FIsScanRange = false;
    bool FScanByTimer = false;
    int32_t FScanByTimerPeriod = 3000;
    // The program's file holds a list the channel could not read.
    bool FListFileUnread = false;
};

} // namespace workstation
