#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// The bookkeeping of a channel's reception runs and recordings, handed to the coordinator
// by address when a run or a recording opens and closes. Date-times count days since
// 30 December 1899, the fraction being the time of day.
namespace workstation {

// How a run began.
enum TSessionStartBy : int32_t {
    kStartByOperator = 0, // the operator, the coordinator or a connect
    kStartByScan = 1,
    kStartByNetDemand = 2,
};

// The open reception run.
struct TSessions {
    bool IsOn = false;
    int32_t Num = 0;
    int32_t Freq = 0;
    int32_t StartBy = 0;
    int32_t nRpu = 0;
    double TimeB = 0.0;
    double TimeE = 0.0;
    int32_t CountRecords = 0;
    int32_t FirstRecords = 0;
    int32_t LastRecords = 0;
    int32_t nNetDemand = 0;
    int32_t nRadioNet = 0;
    QString Call;
    QString NetName;
};

// What the analysis of a recording found; nothing in the post fills it in.
struct TAKCParams {
    int32_t TypeTx = 0;
    int32_t TypeMod = 0;
    int32_t Vtlg = 0;
    int32_t ShiftFreq = 0;
    int32_t Quality = 0;
};

// The open recording.
struct TRecords {
    bool IsOn = false;
    int32_t Num = 0;
    int32_t nSession = 0;
    int32_t Freq = 0;
    int32_t nRpu = 0;
    double TimeB = 0.0;
    int32_t BandIF = 0;
    int32_t Level = 0; // peak corrected level, dB
    double TimeE = 0.0;
    TAKCParams AKC{-1, -1, 0, 0, 0};
    bool IsPTA = false;
    double PTA_Time = 0.0;
    int32_t nPTA = 0;
    bool SMO_K1 = false;
    bool SMO_K2 = false;
    int32_t SMO_nCmd = 0;
    int32_t SMO_nCmdBySMO = 0;
    double SMO_Time = 0.0;
    int32_t nSMO = 0;
    int32_t nRadioNet = 0;
    QString FileName;
    QString FileNamePTA;
    QString Call;
    QString sAKC;
};

// The channel's work state.
struct TStatePost {
    int16_t nRpu = 0;
    int16_t WorkMode = 0;  // 3 while a run is open, else 0
    int16_t StateMode = 0; // 1 while a recording is open, else 0
    double Time = 0.0;
    int32_t Freq = 0;
    int16_t Level = 0;
    int16_t Band = 0;
    int32_t nRecBD = 0;
    int16_t ComCenterOwner = 0;
    int16_t ComCenter = 0;
};

// Reported at the end of each recording.
struct TRecordParams {
    bool Start = false;
    bool Special = false; // Shift was held down when the recording ended
    int32_t nRpu = 0;
    int32_t ComCenterOwner = 0;
    int32_t ComCenter = 0;
    bool IsOn = false;
};

// AType: 0 when the run or recording opens, 1 when it closes.
using TOnRecordToSessionBD = std::function<void(int32_t AType, const TSessions* AP)>;
using TOnRecordToRecordBD = std::function<void(int32_t AType, const TRecords* AP)>;
// ATypeBD: 0 before a run, 1 before a recording.
using TOnBeforeRecordToBD = std::function<void(int32_t AnChannel, int32_t ATypeBD)>;
using TOnRecordEvent = std::function<void(const TRecordParams* AParams)>;
using TOnChangeState = std::function<void(const TStatePost* AState)>;

} // namespace workstation
