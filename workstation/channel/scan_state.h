#pragma once

#include "common/receiver_records.h"

// The state of a channel's scan, and what it allows of each sample block.
namespace workstation {

struct TScanning {
    bool Start = false;           // a scan is running, paused or not
    bool ByList = false;          // the running scan uses the list
    bool Up = false;              // upward
    bool Pause = false;           // the running scan is paused
    bool StopFind = true;         // stop on a find; always on
    bool TimeScanAllowed = false; // the spectrum is made while scanning
    TPlrM1StopScan PauseParam{};
};

// A running scan that is not paused moves the receiver on from block to block: its blocks
// belong to no one frequency, so they are not recorded.
inline bool ScanHoldsRecording(const TScanning& scanning) {
    return scanning.Start && !scanning.Pause;
}

// The same, unless the spectrum is to be shown while scanning.
inline bool ScanHoldsSpectrum(const TScanning& scanning) {
    return ScanHoldsRecording(scanning) && !scanning.TimeScanAllowed;
}

} // namespace workstation
