/*
 * Dispatches the channel's numbered window commands. AParam carries a plain value, cut to 32 bits,
 * or for some commands the address of a record, read only when non-null. Toggle commands negate
 * the current field, so sending one twice restores the setting. Commands for the coordinator go
 * through FOnCommandsTo only when it is set. Unknown numbers are logged.
 */
#include "workstation/instance_km1.h"

#include "platform/ui/format.h"
#include "workstation/plr_m1_core.h"

// The windows' numbered commands, each routed to one setter or action of the channel.
namespace workstation {

namespace {

// Acts only on channel 0; see its case below.
constexpr int32_t kCloseCommand = 666;

int32_t argument(intptr_t AParam) {
    // Keeps the low 32 bits of the parameter.
    return static_cast<int32_t>(AParam);
}

} // namespace

void TInstanceKM1::CommandFromInterface(int32_t ACmd, intptr_t AParam) {
    // Computed for every command, even those that read AParam as an address.
    const int32_t value = argument(AParam);
    switch (ACmd) {
    case 1:
        SetFrequency(value);
        break;
    case 2:
        // A new run at the new frequency; the open one and its recording end first.
        SetFrequency(value);
        SetStart(true);
        break;
    case 3:
        SetFreqDelta(value);
        break;
    case 4:
        SetIsLogarithm(!IsLogarithm());
        break;
    case 5:
        SetIsAGC(!FIsAGC);
        break;
    case 6:
        SetIsHisto(!IsHisto());
        break;
    case 7:
        SetStart(!FStart);
        break;
    case 8:
        SetACFTau(value);
        break;
    case 9:
        SetAmplLF(value);
        break;
    case 10:
        SetAttHF(value);
        break;
    case 11:
        SetRegimDemod(value);
        break;
    case 12:
        SetBeatTone(value);
        break;
    case 13:
        SetSubBand(value);
        break;
    case 14:
        SetAttIF(value);
        break;
    case 15:
        // Here AParam holds an address, not a number; zero shows nothing.
        if (const auto* point = reinterpret_cast<const TCommandPoint*>(AParam)) {
            ShowSetForm(*point);
        }
        break;
    case 16:
        SetTimeAGC(value);
        break;
    case 17:
        SetBandLF(value);
        break;
    case 18:
        SetInput(value);
        break;
    case 21:
        // The receiver is switched on again; the channel's own run state stays as it is.
        if (rpu()) {
            // Nothing is sent while the binding is not set yet.
            rpu()->SetStart(FnRpu, 1);
        }
        break;
    case 22:
        SetSquelch(!FSquelch);
        break;
    case 23:
        SetSquelchThr(value);
        break;
    case 24:
        SetSquelchTime(value);
        break;
    case 25:
        SetIsRecord(!FIsRecord);
        break;
    case 26:
        if (rpu()) {
            rpu()->GetStateRpu(FnRpu);
        }
        break;
    case 27:
        SetThrAGC(value);
        break;
    case 28:
        SetIsAKC(!FIsAKC);
        break;
    case 29:
        // Only stored: no receiver command follows, unlike case 31.
        FBandByMarkers = value;
        break;
    case 31:
        SetBandRpuByMarkers(value);
        break;
    case 32:
        if (const auto* point = reinterpret_cast<const TCommandPoint*>(AParam)) {
            ShowScanList(*point);
        }
        break;
    case 33:
        if (const auto* point = reinterpret_cast<const TCommandPoint*>(AParam)) {
            ShowScanRange(*point);
        }
        break;
    case 34:
        SetIsScanList(!FIsScanList);
        break;
    case 35:
        SetIsScanRange(!FIsScanRange);
        break;
    case 36:
        ScanStart(value);
        break;
    case 37:
        ScanStopRequest();
        break;
    case 38:
        // Reads the flag from the scan state, not from FScanningStopFind.
        SetScanningStopFind(!FScanning.StopFind);
        break;
    case 39:
        ReloadScanLists();
        break;
    case 40:
        ShowDecodWindow();
        break;
    case 41:
        SetIsDecod(false);
        break;
    case 42:
        if (const auto* params = reinterpret_cast<const TDecodParams*>(AParam)) {
            ApplyDecodParams(*params);
        }
        break;
    case 43:
        SetStlg(value);
        break;
    case 44:
        SetVtlg(value);
        break;
    case 45:
        SetCWSignalConditioner(value != 0);
        break;
    case 46:
        SetDecodRecord(!FDecodRecord);
        break;
    case 48:
        SetReTurningSize(!FReTurningSize);
        break;
    case 50:
        SendToAnalyze();
        break;
    case 51:
        // Forwarded only while the receiver is connected; the numbers are passed as they stand.
        if (FRpuConnected && FOnCommandsTo) {
            FOnCommandsTo(2, FnRpu);
        }
        break;
    case 55:
        if (FOnCommandsTo) {
            FOnCommandsTo(4, FnRpu);
        }
        break;
    case 57:
        SetAutoRecord(!FAutoRecord);
        break;
    case 60:
        SetIsFixStep(!FIsFixStep);
        break;
    case 61:
        SetFixStepValue(value);
        break;
    case 62:
        SetScanByTimer(!FScanByTimer);
        break;
    case 63:
        SetScanByTimerPeriod(value);
        break;
    case 66:
        SetCursorsPos(value);
        break;
    case 67:
        SetSpectrAverage(value);
        break;
    case 68:
        SetIsSpectrAverage(value != 0);
        break;
    case kCloseCommand:
        // Only channel 0 forwards the close request; from another channel it is ignored.
        if (FnRpu == 0 && FOnCommandsTo) {
            FOnCommandsTo(1, 0);
        }
        break;
    // Known commands that do nothing: 30 sets the AKC time, which is not kept; 52 to 54
    // ask a service that no post has.
    case 19:
    case 20:
    case 30:
    case 47:
    case 52:
    case 53:
    case 54:
    case 56:
    case 65:
        break;
    default:
        // The log line names both the channel and the unknown number.
        LogMsg(ui::Format(QStringLiteral("Channel %d - Unknow command %d from interface"),
                          {FnRpu, ACmd}));
        break;
    }
}

} // namespace workstation
