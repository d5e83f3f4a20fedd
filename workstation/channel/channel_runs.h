#pragma once

#include "common/receiver_records.h"
#include "workstation/channel/channel_run_records.h"
#include "workstation/channel/j_t_file_record_pellor.h"
#include "workstation/shared/debug_event.h"

#include <QString>

#include <cstdint>

// A channel's reception runs and their recordings: a run begins when the receiver is
// switched on for listening and may hold one ".ifs" recording at a time; each opening and
// closing is booked in the run's and the recording's records and handed to the
// coordinator. It knows no window and no receiver binding: what it asks of the rest of
// the channel goes through RunSurroundings.
namespace workstation {

class RunSurroundings {
public:
    virtual ~RunSurroundings() = default;

    // What the channel's receiver is and hears now.
    virtual bool receiverConnected() const = 0;
    virtual int32_t frequency() const = 0;
    virtual int32_t bandIF() const = 0;
    virtual int32_t currentLevel() const = 0;
    // The day's folder of recordings, ending in a separator.
    virtual QString recordingFolder() const = 0;
    // Whether Shift is held down as a recording ends.
    virtual bool shiftHeld() const = 0;

    // The receiver is switched on for a run, or off.
    virtual void switchReceiver(bool on) = 0;
    virtual void stopScan() = 0;
    virtual void resetAverages() = 0;
    virtual void clearHFAttenuation() = 0;
    // The decoder's text file opens and closes with the run when the decoder records.
    virtual void followRunWithDecoderText(bool open) = 0;
    // A new run has no analysis result yet.
    virtual void clearAKCResult() = 0;

    // The analyzer's buttons of the run and the recording.
    virtual void showStart(bool on) = 0;
    virtual void showSession(bool on) = 0;
    virtual void showRecord(bool on) = 0;
    // Tells the coordinator whether the channel records, where it wants to know.
    virtual void reportRecordState(bool recording) = 0;
    virtual void log(const QString& line) = 0;
};

class ChannelRuns {
public:
    // The runs of receiver AnRpu; `surroundings` must outlive the part.
    ChannelRuns(RunSurroundings& ASurroundings, int32_t AnRpu);

    bool Start() const { return FStart; }
    // True begins a new run (closing the open one and its recording); false ends it and
    // switches the receiver off.
    void SetStart(bool AValue);
    // As SetStart, the run marked as begun by a scan that found a signal.
    void SetStartByScan(bool AValue);
    // A new run marked with ABy (0 operator, 1 scan, 2 network demand); other values only
    // close the open run.
    void SessionStartBy(int32_t ABy);
    // As SetStart(true), without automatic recording: a receiver that connects is
    // listened to, but not recorded on its own.
    void StartOnConnect();
    bool IsSession() const { return FIsSession; }
    void SetIsSession(bool AValue);

    bool IsRecord() const { return FIsRecord; }
    // Opens a recording of the open run, or closes it.
    void SetIsRecord(bool AValue);
    // The same, with the kHz part of the name straight after the time.
    void SetIsRecordNoConfirm(bool AValue);
    bool AutoRecord() const { return FAutoRecord; }
    // Each new run opens a recording.
    void SetAutoRecord(bool AValue) { FAutoRecord = AValue; }

    // Appends a block to the open recording; a block the disk refused has ended the file,
    // and the recording ends with it. ALostBefore counts the blocks the receiver binding
    // dropped just before this one: the recording ends whole before that gap and goes on in
    // a new file from this block.
    void RecordBlock(const TIQ* AP, uint32_t ACountSample, int64_t ALostBefore);
    // The open recording keeps the peak corrected level it heard.
    void RaisePeakLevel(int32_t ALevel);
    // Cuts the newest ASeconds of the open recording into AFileNamePTA, booked with
    // ATime; true when the extract is whole, and the record then names the file made.
    bool CutExtract(const QString& AFileNamePTA, double ATime, int32_t ASeconds);
    // The extract is announced to the analysis post.
    void MarkExtractSent();
    // Clears the bookkeeping of the recording that ended.
    void ResetRecords() { FRecords = TRecords{}; }

    // The analysis post's names for the open run, and for a run of a network demand.
    void SetNetName(const QString& AValue);
    void SetnNetDemand(int32_t AValue);
    void SetnRadioNet(int32_t AValue);
    void SetCall(const QString& AValue);

    const TSessions& Sessions() const { return FSessions; }
    const TRecords& Records() const { return FRecords; }
    const TStatePost& StateChannel() const { return FStateChannel; }
    const TFilePellorRecord& FilePlrRec() const { return FFilePlrRec; }

    // The coordinator's record events.
    void SetOnRecordEvent(const TOnRecordEvent& handler) { FOnRecordEvent = handler; }
    void SetOnRecordToSessionBD(const TOnRecordToSessionBD& handler) {
        FOnRecordToSessionBD = handler;
    }
    void SetOnRecordToRecordBD(const TOnRecordToRecordBD& handler) {
        FOnRecordToRecordBD = handler;
    }
    void SetOnBeforeRecordToBD(const TOnBeforeRecordToBD& handler) {
        FOnBeforeRecordToBD = handler;
    }
    void SetOnChangeState(const TOnChangeState& handler) { FOnChangeState = handler; }
    // The recording writer logs through the channel's handler.
    void SetOnMsgDebug(const TOnMsgDebug& handler) { FFilePlrRec.SetOnMsgDebug(handler); }

private:
    void startRun(int32_t ABy, bool AResetAverages);
    void openSession();
    void closeSession();
    void openRecord(const QString& AFileNameTail, bool ACopyRunNames);
    void closeRecord();
    // Ends the open recording and opens the next as the operator's command would.
    void goOnAfterLoss(int64_t ALost);
    void recordTail(bool AValue, bool AReportToCoordinator);
    void changeState();

    RunSurroundings& FSurroundings;
    int32_t FnRpu = 0;

    bool FStart = false;
    bool FIsSession = false;
    bool FIsRecord = false;
    bool FAutoRecord = false;
    // The open recording was opened with the operator's confirmation (IsRecord), not
    // without it (IsRecordNoConfirm); its continuation after a gap is opened the same way.
    bool FRecordConfirmed = true;
    TSessions FSessions;
    TRecords FRecords;
    TStatePost FStateChannel;
    TRecordParams FRecordParams;
    TFilePellorRecord FFilePlrRec;
    QString FNetName;
    int32_t FnNetDemand = 0;
    int32_t FnRadioNet = 0;
    QString FCall;

    TOnRecordEvent FOnRecordEvent;
    TOnRecordToSessionBD FOnRecordToSessionBD;
    TOnRecordToRecordBD FOnRecordToRecordBD;
    TOnBeforeRecordToBD FOnBeforeRecordToBD;
    TOnChangeState FOnChangeState;
};

} // namespace workstation
