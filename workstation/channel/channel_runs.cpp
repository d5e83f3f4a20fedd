/*
 * Runs the channel's runs and recordings as a small state machine over FStart, FIsSession and
 * FIsRecord. The start commands go through startRun, which opens a session; openSession books the
 * run and may open a recording, and closeSession closes any recording before clearing the run.
 * Each record is filled before the coordinator's handlers get it by address, and changeState
 * stamps and reports FStateChannel after every change. RecordBlock feeds the open file, and a gap
 * or a refused block ends the recording; after a gap, goOnAfterLoss reopens it the way it was
 * first opened.
 */
#include "workstation/channel/channel_runs.h"

#include "common/sample_rates.h"
#include "platform/core/clock.h"
#include "platform/ui/format.h"
#include "workstation/channel/channel_file_names.h"

#include <cerrno>
#include <system_error>

namespace workstation {

namespace {

// The values changeState reports in FStateChannel.WorkMode.
constexpr int16_t kWorkModeRun = 3;
constexpr int16_t kWorkModeIdle = 0;

double now(const platform::LocalTime& time) {
    return platform::toDateTime(time);
}

} // namespace

ChannelRuns::ChannelRuns(RunSurroundings& ASurroundings, int32_t AnRpu)
    : FSurroundings(ASurroundings), FnRpu(AnRpu) {
    // The receiver number is set once here; closeRecord fills in only Start and Special for each
    // event.
    FRecordParams.nRpu = AnRpu;
}

void ChannelRuns::SetStart(bool AValue) {
    // The session is closed before the receiver is switched off, so its recording and closing
    // booking go out first; the receiver is switched off and the button cleared even when no run
    // was open.
    if (!AValue) {
        if (FIsSession) {
            SetIsSession(false);
        }
        FStart = false;
        FSurroundings.switchReceiver(false);
        FSurroundings.showStart(false);
        return;
    }
    // With a run already started, it is closed first so that the new run gets a booking of its
    // own.
    if (FStart) {
        SetIsSession(false);
    }
    FSurroundings.stopScan();
    // Without a connected receiver nothing opens; only the operator's start resets the averages.
    if (FSurroundings.receiverConnected()) {
        startRun(kStartByOperator, true);
    }
}

void ChannelRuns::SetStartByScan(bool AValue) {
    if (!AValue) {
        SetStart(false);
        return;
    }
    if (FStart) {
        SetIsSession(false);
    }
    if (FSurroundings.receiverConnected()) {
        startRun(kStartByScan, false);
    }
}

// Operator and network-demand runs stop the scan; a run begun by a scan leaves it going. Network
// demand copies the names set earlier into the run record, and any other unknown ABy returns after
// the close.
void ChannelRuns::SessionStartBy(int32_t ABy) {
    if (FIsSession) {
        SetIsSession(false);
    }
    if (ABy == kStartByOperator || ABy == kStartByNetDemand) {
        FSurroundings.stopScan();
    }
    if (ABy == kStartByNetDemand) {
        FSessions.nNetDemand = FnNetDemand;
        FSessions.NetName = FNetName;
        FSessions.nRadioNet = FnRadioNet;
        FSessions.Call = FCall;
    } else if (ABy != kStartByOperator && ABy != kStartByScan) {
        return;
    }
    if (FSurroundings.receiverConnected()) {
        startRun(ABy, false);
    }
}

// FAutoRecord is cleared only for the length of SetStart, so openSession's auto-record check sees
// false while the operator's choice is kept for later runs.
void ChannelRuns::StartOnConnect() {
    const bool autoRecord = FAutoRecord;
    FAutoRecord = false;
    SetStart(true);
    FAutoRecord = autoRecord;
}

// StartBy must be set before SetIsSession, because openSession reads it to decide whether to keep
// the network-demand names.
void ChannelRuns::startRun(int32_t ABy, bool AResetAverages) {
    FSessions.StartBy = ABy;
    SetIsSession(true);
    FStart = true;
    if (AResetAverages) {
        FSurroundings.resetAverages();
    }
    FSurroundings.switchReceiver(true);
    FSurroundings.showStart(true);
}

void ChannelRuns::SetIsSession(bool AValue) {
    if (AValue) {
        openSession();
    } else {
        closeSession();
    }
}

// The before-booking handler gets type 0 ahead of the fill. TimeB and TimeE both start at the
// opening time.
void ChannelRuns::openSession() {
    if (!FSurroundings.receiverConnected()) {
        return;
    }
    if (FOnBeforeRecordToBD) {
        FOnBeforeRecordToBD(FnRpu, 0);
    }
    const double timeB = now(platform::localTime());
    FSessions.IsOn = true;
    FSessions.Num = 0;
    FSessions.Freq = FSurroundings.frequency();
    FSessions.nRpu = FnRpu;
    FSessions.TimeB = timeB;
    FSessions.TimeE = timeB;
    FSessions.CountRecords = 0;
    FSessions.FirstRecords = 0;
    FSessions.LastRecords = 0;
    // Runs not begun by network demand get nNetDemand -1 and empty names.
    if (FSessions.StartBy != kStartByNetDemand) {
        FSessions.nNetDemand = -1;
        FSessions.Call.clear();
        FSessions.NetName.clear();
    }
    if (FOnRecordToSessionBD) {
        FOnRecordToSessionBD(0, &FSessions);
    }
    FStateChannel.Freq = FSurroundings.frequency();
    FStateChannel.WorkMode = kWorkModeRun;
    FStateChannel.StateMode = 0;
    changeState();
    FSurroundings.clearAKCResult();
    FSurroundings.followRunWithDecoderText(true);
    // FIsSession is set only here, after the state report; openRecord refuses while it is false,
    // so auto-record must come after this line.
    FIsSession = true;
    if (FAutoRecord && !FIsRecord) {
        SetIsRecord(true);
    }
    // Every run begins without HF attenuation.
    FSurroundings.clearHFAttenuation();
    FSurroundings.showSession(true);
}

// The run's closing is handed over (type 1) before its recording closes and is booked.
void ChannelRuns::closeSession() {
    FSessions.TimeE = now(platform::localTime());
    if (FOnRecordToSessionBD) {
        FOnRecordToSessionBD(1, &FSessions);
    }
    if (FIsRecord) {
        SetIsRecord(false);
    }
    // The record is cleared for the next run, with nNetDemand -1 meaning no demand.
    FSessions = TSessions{};
    FSessions.nNetDemand = -1;
    FStateChannel.Freq = FSurroundings.frequency();
    FStateChannel.WorkMode = kWorkModeIdle;
    FStateChannel.StateMode = 0;
    changeState();
    FSurroundings.followRunWithDecoderText(false);
    FIsSession = false;
    FSurroundings.showSession(false);
}

// The tail puts an underscore before the kHz part, and %.5d pads it: 7 000 000 Hz gives
// "_07000кГц.ifs". This path copies the run's names and reports to the coordinator.
void ChannelRuns::SetIsRecord(bool AValue) {
    if (AValue) {
        openRecord(QStringLiteral("_%.5dкГц.ifs"), true);
    } else {
        closeRecord();
        recordTail(false, true);
    }
}

void ChannelRuns::SetIsRecordNoConfirm(bool AValue) {
    if (AValue) {
        openRecord(QStringLiteral("%.5dкГц.ifs"), false);
    } else {
        closeRecord();
        recordTail(false, false);
    }
}

void ChannelRuns::openRecord(const QString& AFileNameTail, bool ACopyRunNames) {
    // Only the button is reset here; FIsRecord and the coordinator are left untouched.
    if (!FSurroundings.receiverConnected() || !FIsSession) {
        // Nothing to record: the record button springs back.
        FSurroundings.showRecord(false);
        return;
    }
    if (FOnBeforeRecordToBD) {
        FOnBeforeRecordToBD(FnRpu, 1);
    }
    const platform::LocalTime start = platform::localTime();
    FRecords.IsOn = true;
    FRecords.Num = 0;
    FRecords.nSession = FSessions.Num;
    FRecords.Freq = FSurroundings.frequency();
    FRecords.nRpu = FnRpu;
    FRecords.TimeB = now(start);
    FRecords.BandIF = FSurroundings.bandIF();
    FRecords.Level = FSurroundings.currentLevel();
    FRecords.TimeE = FRecords.TimeB;
    // -1 marks the transmitter and modulation types as not yet found.
    FRecords.AKC.TypeTx = -1;
    FRecords.AKC.TypeMod = -1;
    FRecords.FileName = channelFileName(FSurroundings.recordingFolder(), start, AFileNameTail,
                                        FSurroundings.frequency());
    if (ACopyRunNames) {
        FRecords.nRadioNet = FSessions.nRadioNet;
        FRecords.Call = FSessions.Call;
    }

    // The file is made before the recording is booked: one that cannot be made is neither
    // handed to the coordinator nor counted in the run, so no opening goes without a closing.
    errno = 0;
    // errno is zeroed just above, so a failure message reflects only what StartEx left in it.
    const int32_t frequency = FSurroundings.frequency();
    if (!FFilePlrRec.StartEx(FRecords.FileName, frequency, plrm1::sampleRateAt(frequency))) {
        // No file takes the blocks: the recording does not count as open, while the run
        // goes on.
        const int failure = errno;
        // The failure code is captured before logging, since later calls may change errno.
        FSurroundings.log(
            ui::Format(QStringLiteral("Channel %d - can't start recording %s : \"%s\""),
                       {FnRpu, FRecords.FileName,
                        QString::fromStdString(std::generic_category().message(failure))}));
        // Stop releases whatever StartEx began, and the cleared record leaves no half-booked
        // recording.
        FFilePlrRec.Stop();
        FRecords = TRecords{};
        recordTail(false, ACopyRunNames);
        return;
    }
    // A second recording in the same second gets a name of its own.
    FRecords.FileName = FFilePlrRec.FileName();
    if (FOnRecordToRecordBD) {
        FOnRecordToRecordBD(0, &FRecords);
    }
    // FirstRecords takes the Num of the first recording, with 0 meaning none yet; LastRecords
    // follows each one.
    ++FSessions.CountRecords;
    if (FSessions.FirstRecords == 0) {
        FSessions.FirstRecords = FRecords.Num;
    }
    FSessions.LastRecords = FRecords.Num;

    FStateChannel.StateMode = 1;
    // Level and band are narrowed to the 16-bit fields of the state record.
    FStateChannel.Level = static_cast<int16_t>(FRecords.Level);
    FStateChannel.Band = static_cast<int16_t>(FSurroundings.bandIF());
    FStateChannel.nRecBD = FRecords.Num;
    FStateChannel.ComCenterOwner = 0;
    FStateChannel.ComCenter = 0;
    // goOnAfterLoss reads this flag to reopen the recording through the same path.
    FRecordConfirmed = ACopyRunNames;
    // On the unconfirmed path FIsRecord is already true when the state is reported; recordTail
    // then sets it on both paths.
    if (!ACopyRunNames) {
        FIsRecord = true;
    }
    changeState();
    recordTail(true, ACopyRunNames);
}

// The file is stopped before TimeE is stamped, so the booking follows the finished file. The
// record is handed over with type 1 and then cleared.
void ChannelRuns::closeRecord() {
    FFilePlrRec.Stop();
    FRecords.TimeE = now(platform::localTime());
    if (FOnRecordToRecordBD) {
        FOnRecordToRecordBD(1, &FRecords);
    }
    ResetRecords();
    FStateChannel.StateMode = 0;
    changeState();
    if (FOnRecordEvent) {
        FRecordParams.Start = false;
        FRecordParams.Special = FSurroundings.shiftHeld();
        FOnRecordEvent(&FRecordParams);
    }
}

// Keeps FIsRecord and the record button in step; only the confirmed path reports to the
// coordinator.
void ChannelRuns::recordTail(bool AValue, bool AReportToCoordinator) {
    FIsRecord = AValue;
    FSurroundings.showRecord(FIsRecord);
    if (AReportToCoordinator) {
        FSurroundings.reportRecordState(FIsRecord);
    }
}

// The receiver number and the time are stamped on every report, so handlers see the moment of the
// change.
void ChannelRuns::changeState() {
    FStateChannel.nRpu = static_cast<int16_t>(FnRpu);
    FStateChannel.Time = now(platform::localTime());
    if (FOnChangeState) {
        FOnChangeState(&FStateChannel);
    }
}

// The gap is handled before appending, so this block becomes the first one of the continuation
// file. A refused block closes the recording through the confirmed path.
void ChannelRuns::RecordBlock(const TIQ* AP, uint32_t ACountSample, int64_t ALostBefore) {
    if (FIsRecord && ALostBefore > 0) {
        goOnAfterLoss(ALostBefore);
    }
    if (FIsRecord && !FFilePlrRec.AddSamples(AP, ACountSample)) {
        SetIsRecord(false);
    }
}

void ChannelRuns::goOnAfterLoss(int64_t ALost) {
    // The format has no time per block: samples after a gap would sit early in the file. So
    // the file ends whole at the last block before the gap, and the next one takes the rest.
    const QString ended = FRecords.FileName;
    // Closes, then opens, through the path that opened the recording; for a confirmed one that
    // means SetIsRecord(false), then SetIsRecord(true).
    for (const bool open : {false, true}) {
        if (FRecordConfirmed) {
            SetIsRecord(open);
        } else {
            SetIsRecordNoConfirm(open);
        }
    }
    // Worded apart from the binding's own line of the loss, which counts the blocks lost.
    if (FIsRecord) {
        FSurroundings.log(ui::Format(
            QStringLiteral("Channel %d - recording %s ends before %d lost data blocks, %s goes on"),
            {FnRpu, ended, ALost, FRecords.FileName}));
    } else {
        // The new file could not be made, which its start has logged.
        FSurroundings.log(
            ui::Format(QStringLiteral("Channel %d - recording %s ends before %d lost data blocks"),
                       {FnRpu, ended, ALost}));
    }
}

// Only an open recording climbs: Level -60 and ALevel -52 give -52, and a lower level changes
// nothing.
void ChannelRuns::RaisePeakLevel(int32_t ALevel) {
    if (FIsRecord && ALevel > FRecords.Level) {
        FRecords.Level = ALevel;
    }
}

// The time and the requested name are stored before the copy, so a failed cut leaves the requested
// name in the record.
bool ChannelRuns::CutExtract(const QString& AFileNamePTA, double ATime, int32_t ASeconds) {
    FRecords.PTA_Time = ATime;
    FRecords.FileNamePTA = AFileNamePTA;
    if (!FFilePlrRec.CopyToFileChunkBySec(FRecords.FileNamePTA, ASeconds)) {
        return false;
    }
    // A name taken in the same second gets a suffix; the record names the file made.
    FRecords.FileNamePTA = FFilePlrRec.ExtractFileName();
    return true;
}

// nPTA -1 marks the extract as sent with no number yet.
void ChannelRuns::MarkExtractSent() {
    FRecords.IsPTA = true;
    FRecords.nPTA = -1;
}

// Each setter keeps the value for later network-demand runs and updates the open run's record too.
void ChannelRuns::SetNetName(const QString& AValue) {
    FNetName = AValue;
    FSessions.NetName = AValue;
}

void ChannelRuns::SetnNetDemand(int32_t AValue) {
    FnNetDemand = AValue;
    FSessions.nNetDemand = AValue;
}

void ChannelRuns::SetnRadioNet(int32_t AValue) {
    FnRadioNet = AValue;
    FSessions.nRadioNet = AValue;
}

void ChannelRuns::SetCall(const QString& AValue) {
    FCall = AValue;
    FSessions.Call = AValue;
}

} // namespace workstation
