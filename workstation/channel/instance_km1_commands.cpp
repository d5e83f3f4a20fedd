#include "workstation/channel/instance_km1.h"

#include "platform/ui/format.h"
#include "workstation/post/coordinator_requests.h"
#include "workstation/receivers/plr_m1_core.h"
#include "workstation/shared/channel_commands.h"

// The windows' numbered commands, each routed to one setter or action of the channel.
namespace workstation {

namespace {

int32_t argument(intptr_t AParam) {
    return static_cast<int32_t>(AParam);
}

} // namespace

void TInstanceKM1::CommandFromInterface(int32_t ACmd, intptr_t AParam) {
    const int32_t value = argument(AParam);
    switch (channelCommand(ACmd)) {
    case ChannelCommand::Frequency:
        SetFrequency(value);
        break;
    case ChannelCommand::FrequencyAndStart:
        // A new run at the new frequency; the open one and its recording end first.
        SetFrequency(value);
        SetStart(true);
        break;
    case ChannelCommand::FreqDelta:
        SetFreqDelta(value);
        break;
    case ChannelCommand::ToggleLogarithm:
        SetIsLogarithm(!IsLogarithm());
        break;
    case ChannelCommand::ToggleAGC:
        SetIsAGC(!FIsAGC);
        break;
    case ChannelCommand::ToggleHisto:
        SetIsHisto(!IsHisto());
        break;
    case ChannelCommand::ToggleStart:
        SetStart(!Start());
        break;
    case ChannelCommand::ACFTau:
        SetACFTau(value);
        break;
    case ChannelCommand::AmplLF:
        SetAmplLF(value);
        break;
    case ChannelCommand::AttHF:
        SetAttHF(value);
        break;
    case ChannelCommand::RegimDemod:
        SetRegimDemod(value);
        break;
    case ChannelCommand::BeatTone:
        SetBeatTone(value);
        break;
    case ChannelCommand::SubBand:
        SetSubBand(value);
        break;
    case ChannelCommand::AttIF:
        SetAttIF(value);
        break;
    case ChannelCommand::ShowSetForm:
        if (const auto* point = reinterpret_cast<const TCommandPoint*>(AParam)) {
            ShowSetForm(*point);
        }
        break;
    case ChannelCommand::TimeAGC:
        SetTimeAGC(value);
        break;
    case ChannelCommand::BandLF:
        SetBandLF(value);
        break;
    case ChannelCommand::Input:
        SetInput(value);
        break;
    case ChannelCommand::RestartRpu:
        // The receiver is switched on again; the channel's own run state stays as it is.
        if (rpu()) {
            rpu()->SetStart(FnRpu, 1);
        }
        break;
    case ChannelCommand::ToggleSquelch:
        SetSquelch(!FSquelch);
        break;
    case ChannelCommand::SquelchThr:
        SetSquelchThr(value);
        break;
    case ChannelCommand::SquelchTime:
        SetSquelchTime(value);
        break;
    case ChannelCommand::ToggleRecord:
        SetIsRecord(!IsRecord());
        break;
    case ChannelCommand::GetStateRpu:
        if (rpu()) {
            rpu()->GetStateRpu(FnRpu);
        }
        break;
    case ChannelCommand::ThrAGC:
        SetThrAGC(value);
        break;
    case ChannelCommand::ToggleAKC:
        SetIsAKC(!FIsAKC);
        break;
    case ChannelCommand::BandByMarkers:
        FBandByMarkers = value;
        break;
    case ChannelCommand::BandRpuByMarkers:
        SetBandRpuByMarkers(value);
        break;
    case ChannelCommand::ShowScanList:
        if (const auto* point = reinterpret_cast<const TCommandPoint*>(AParam)) {
            ShowScanList(*point);
        }
        break;
    case ChannelCommand::ShowScanRange:
        if (const auto* point = reinterpret_cast<const TCommandPoint*>(AParam)) {
            ShowScanRange(*point);
        }
        break;
    case ChannelCommand::ToggleScanList:
        SetIsScanList(!IsScanList());
        break;
    case ChannelCommand::ToggleScanRange:
        SetIsScanRange(!IsScanRange());
        break;
    case ChannelCommand::ScanStart:
        ScanStart(value);
        break;
    case ChannelCommand::ScanStop:
        ScanStopRequest();
        break;
    case ChannelCommand::ToggleScanningStopFind:
        SetScanningStopFind(!Scanning().StopFind);
        break;
    case ChannelCommand::ReloadScanLists:
        ReloadScanLists();
        break;
    case ChannelCommand::ShowDecodWindow:
        ShowDecodWindow();
        break;
    case ChannelCommand::DecodOff:
        SetIsDecod(false);
        break;
    case ChannelCommand::ApplyDecodParams:
        if (const auto* params = reinterpret_cast<const TDecodParams*>(AParam)) {
            ApplyDecodParams(*params);
        }
        break;
    case ChannelCommand::Stlg:
        SetStlg(value);
        break;
    case ChannelCommand::Vtlg:
        SetVtlg(value);
        break;
    case ChannelCommand::CWSignalConditioner:
        SetCWSignalConditioner(value != 0);
        break;
    case ChannelCommand::ToggleDecodRecord:
        SetDecodRecord(!DecodRecord());
        break;
    case ChannelCommand::ToggleReTurningSize:
        SetReTurningSize(!FReTurningSize);
        break;
    case ChannelCommand::SendToAnalyze:
        SendToAnalyze();
        break;
    case ChannelCommand::GetFromQueue:
        if (FRpuConnected && FOnCommandsTo) {
            FOnCommandsTo(requestCode(CoordinatorRequest::QueueRequest), FnRpu);
        }
        break;
    case ChannelCommand::AnalyzerActivated:
        if (FOnCommandsTo) {
            FOnCommandsTo(requestCode(CoordinatorRequest::WindowActivated), FnRpu);
        }
        break;
    case ChannelCommand::ToggleAutoRecord:
        SetAutoRecord(!AutoRecord());
        break;
    case ChannelCommand::ToggleFixStep:
        SetIsFixStep(!FIsFixStep);
        break;
    case ChannelCommand::FixStepValue:
        SetFixStepValue(value);
        break;
    case ChannelCommand::ToggleScanByTimer:
        SetScanByTimer(!ScanByTimer());
        break;
    case ChannelCommand::ScanByTimerPeriod:
        SetScanByTimerPeriod(value);
        break;
    case ChannelCommand::CursorsPos:
        SetCursorsPos(value);
        break;
    case ChannelCommand::SpectrAverage:
        SetSpectrAverage(value);
        break;
    case ChannelCommand::IsSpectrAverage:
        SetIsSpectrAverage(value != 0);
        break;
    case ChannelCommand::Close:
        if (FnRpu == 0 && FOnCommandsTo) {
            FOnCommandsTo(requestCode(CoordinatorRequest::EndProgram), 0);
        }
        break;
    // Known commands that do nothing: the AKC time is not kept, and the service buttons ask
    // a service that no post has.
    case ChannelCommand::Antenna:
    case ChannelCommand::ClientAKChannel:
    case ChannelCommand::AKCTime:
    case ChannelCommand::DecodPresetSaved:
    case ChannelCommand::ServiceK1:
    case ChannelCommand::ServiceK2:
    case ChannelCommand::ServiceResetKC:
    case ChannelCommand::AntennaDoubleClick:
    case ChannelCommand::ExtendedSpectrClick:
        break;
    default:
        LogMsg(ui::Format(QStringLiteral("Channel %d - Unknow command %d from interface"),
                          {FnRpu, ACmd}));
        break;
    }
}

} // namespace workstation
