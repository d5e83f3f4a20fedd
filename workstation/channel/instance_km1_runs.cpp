#include "workstation/channel/instance_km1.h"

#include "platform/core/clock.h"
#include "platform/ui/format.h"
#include "platform/ui/key_state.h"
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/channel/channel_file_names.h"
#include "workstation/post/coordinator_requests.h"
#include "workstation/receivers/plr_m1_core.h"

#include <cerrno>
#include <system_error>

// Reception runs and their recordings: a run begins when the receiver is switched on for
// listening and may hold one ".ifs" recording at a time; each opening and closing is
// booked in the run's and the recording's records and reported to the coordinator.
namespace workstation {

namespace {

constexpr int16_t kWorkModeRun = 3;
constexpr int16_t kWorkModeIdle = 0;

double now(const platform::LocalTime& time) {
    return platform::toDateTime(time);
}

} // namespace

void TInstanceKM1::SetStart(bool AValue) {
    if (!AValue) {
        if (FIsSession) {
            SetIsSession(false);
        }
        FStart = false;
        if (rpu()) {
            rpu()->SetStart(FnRpu, 0);
        }
        FAnlzrForm->SetStart(false);
        return;
    }
    if (FStart) {
        SetIsSession(false);
    }
    ScanStop();
    if (FRpuConnected) {
        startRun(kStartByOperator, true);
    }
}

void TInstanceKM1::SetStartByScan(bool AValue) {
    if (!AValue) {
        SetStart(false);
        return;
    }
    if (FStart) {
        SetIsSession(false);
    }
    if (FRpuConnected) {
        startRun(kStartByScan, false);
    }
}

void TInstanceKM1::SessionStartBy(int32_t ABy) {
    if (FIsSession) {
        SetIsSession(false);
    }
    if (ABy == kStartByOperator || ABy == kStartByNetDemand) {
        ScanStop();
    }
    if (ABy == kStartByNetDemand) {
        FSessions.nNetDemand = FnNetDemand;
        FSessions.NetName = FNetName;
        FSessions.nRadioNet = FnRadioNet;
        FSessions.Call = FCall;
    } else if (ABy != kStartByOperator && ABy != kStartByScan) {
        return;
    }
    if (FRpuConnected) {
        startRun(ABy, false);
    }
}

void TInstanceKM1::startRun(int32_t ABy, bool AResetAverages) {
    FSessions.StartBy = ABy;
    SetIsSession(true);
    FStart = true;
    if (AResetAverages) {
        ResetAverages();
    }
    if (rpu()) {
        rpu()->SetStart(FnRpu, 1);
    }
    FAnlzrForm->SetStart(true);
}

void TInstanceKM1::SetRpuConnected(bool AValue) {
    const bool wasRunning = FStart;
    FRpuConnected = AValue;
    if (wasRunning && !FRpuConnected) {
        SetStart(false);
    }
    ScanStop();
    FAnlzrForm->SetRpuConnected(FRpuConnected);
    if (FRpuConnected) {
        resendReceiverSettings();
        // A receiver that connects is listened to, but not recorded on its own.
        const bool autoRecord = FAutoRecord;
        FAutoRecord = false;
        SetStart(true);
        FAutoRecord = autoRecord;
    }
}

void TInstanceKM1::SetIsSession(bool AValue) {
    if (AValue) {
        openSession();
    } else {
        closeSession();
    }
}

void TInstanceKM1::openSession() {
    if (!FRpuConnected) {
        return;
    }
    if (FOnBeforeRecordToBD) {
        FOnBeforeRecordToBD(FnRpu, 0);
    }
    const double timeB = now(platform::localTime());
    FSessions.IsOn = true;
    FSessions.Num = 0;
    FSessions.Freq = FFrequency;
    FSessions.nRpu = FnRpu;
    FSessions.TimeB = timeB;
    FSessions.TimeE = timeB;
    FSessions.CountRecords = 0;
    FSessions.FirstRecords = 0;
    FSessions.LastRecords = 0;
    if (FSessions.StartBy != kStartByNetDemand) {
        FSessions.nNetDemand = -1;
        FSessions.Call.clear();
        FSessions.NetName.clear();
    }
    if (FOnRecordToSessionBD) {
        FOnRecordToSessionBD(0, &FSessions);
    }
    FStateChannel.Freq = FFrequency;
    FStateChannel.WorkMode = kWorkModeRun;
    FStateChannel.StateMode = 0;
    changeState();
    FCountAKC = -1;
    FAnlzrForm->SetAKCResult(QString());
    FAnlzrForm->SetAKCResultReal(true);
    if (IsDecod() && DecodRecord()) {
        SetDecodRecording(true);
    }
    FIsSession = true;
    if (FAutoRecord && !FIsRecord) {
        SetIsRecord(true);
    }
    // Every run begins without HF attenuation.
    SetAttHF(0);
    FAnlzrForm->SetIsSession(true);
}

void TInstanceKM1::closeSession() {
    FSessions.TimeE = now(platform::localTime());
    if (FOnRecordToSessionBD) {
        FOnRecordToSessionBD(1, &FSessions);
    }
    if (FIsRecord) {
        SetIsRecord(false);
    }
    FSessions = TSessions{};
    FSessions.nNetDemand = -1;
    FStateChannel.Freq = FFrequency;
    FStateChannel.WorkMode = kWorkModeIdle;
    FStateChannel.StateMode = 0;
    changeState();
    if (IsDecod() && DecodRecord()) {
        SetDecodRecording(false);
    }
    FIsSession = false;
    FAnlzrForm->SetIsSession(false);
}

void TInstanceKM1::SetIsRecord(bool AValue) {
    if (AValue) {
        openRecord(QStringLiteral("_%.5dкГц.ifs"), true);
    } else {
        closeRecord();
        recordTail(false, true);
    }
}

void TInstanceKM1::SetIsRecordNoConfirm(bool AValue) {
    if (AValue) {
        openRecord(QStringLiteral("%.5dкГц.ifs"), false);
    } else {
        closeRecord();
        recordTail(false, false);
    }
}

void TInstanceKM1::openRecord(const QString& AFileNameTail, bool ACopyRunNames) {
    if (!FRpuConnected || !FIsSession) {
        // Nothing to record: the record button springs back.
        FAnlzrForm->SetIsRecord(false);
        return;
    }
    if (FOnBeforeRecordToBD) {
        FOnBeforeRecordToBD(FnRpu, 1);
    }
    const platform::LocalTime start = platform::localTime();
    FRecords.IsOn = true;
    FRecords.Num = 0;
    FRecords.nSession = FSessions.Num;
    FRecords.Freq = FFrequency;
    FRecords.nRpu = FnRpu;
    FRecords.TimeB = now(start);
    FRecords.BandIF = FBandIF;
    FRecords.Level = CurrentLevel();
    FRecords.TimeE = FRecords.TimeB;
    FRecords.AKC.TypeTx = -1;
    FRecords.AKC.TypeMod = -1;
    FRecords.FileName = channelFileName(FPathIFS, start, AFileNameTail, FFrequency);
    if (ACopyRunNames) {
        FRecords.nRadioNet = FSessions.nRadioNet;
        FRecords.Call = FSessions.Call;
    }
    if (FOnRecordToRecordBD) {
        FOnRecordToRecordBD(0, &FRecords);
    }
    ++FSessions.CountRecords;
    if (FSessions.FirstRecords == 0) {
        FSessions.FirstRecords = FRecords.Num;
    }
    FSessions.LastRecords = FRecords.Num;

    errno = 0;
    if (!FFilePlrRec.StartEx(FRecords.FileName, FFrequency, SampleRateByFreq(FFrequency))) {
        // No file takes the blocks: the recording does not count as open, while the run
        // goes on.
        const int failure = errno;
        LogMsg(ui::Format(QStringLiteral("Channel %d - can't start recording %s : \"%s\""),
                          {FnRpu, FRecords.FileName,
                           QString::fromStdString(std::generic_category().message(failure))}));
        FFilePlrRec.Stop();
        FRecords = TRecords{};
        recordTail(false, ACopyRunNames);
        return;
    }
    // A second recording in the same second gets a name of its own.
    FRecords.FileName = FFilePlrRec.FileName();

    FStateChannel.StateMode = 1;
    FStateChannel.Level = static_cast<int16_t>(FRecords.Level);
    FStateChannel.Band = static_cast<int16_t>(FBandIF);
    FStateChannel.nRecBD = FRecords.Num;
    FStateChannel.ComCenterOwner = 0;
    FStateChannel.ComCenter = 0;
    if (!ACopyRunNames) {
        FIsRecord = true;
    }
    changeState();
    recordTail(true, ACopyRunNames);
}

void TInstanceKM1::closeRecord() {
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
        FRecordParams.Special = ui::shiftDown();
        FOnRecordEvent(&FRecordParams);
    }
}

void TInstanceKM1::recordTail(bool AValue, bool AReportToCoordinator) {
    FIsRecord = AValue;
    FAnlzrForm->SetIsRecord(FIsRecord);
    if (AReportToCoordinator && FOpuOn && FOnCommandsTo) {
        FOnCommandsTo(requestCode(CoordinatorRequest::RecordState), FIsRecord ? 1 : 0);
    }
}

void TInstanceKM1::changeState() {
    FStateChannel.nRpu = static_cast<int16_t>(FnRpu);
    FStateChannel.Time = now(platform::localTime());
    if (FOnChangeState) {
        FOnChangeState(&FStateChannel);
    }
}

} // namespace workstation
