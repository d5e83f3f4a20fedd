/*
 * Routes the windows' numbered commands to the channel. Each code is mapped with channelCommand,
 * and the parameter is read either as a 32-bit value or, for the commands that carry a record, as
 * the address of a TCommandPoint or TDecodParams. Toggles read the current state and write its
 * opposite through the ordinary setter, so that setter's limits, its sending to the receiver and
 * its display all still apply. Requests to the coordinator go out only while a handler for them is
 * set. A code that matches no case falls past the switch and is logged.
 */
#include "workstation/channel/instance_km1.h"

#include "platform/ui/format.h"
#include "workstation/post/coordinator_requests.h"
#include "workstation/receivers/plr_m1_core.h"
#include "workstation/shared/channel_commands.h"

// The windows' numbered commands, each routed to one setter or action of the channel.
namespace workstation {

namespace {

// Values that fit in 32 bits pass unchanged (1850 stays 1850). Wider parameters keep only their
// low 32 bits.
int32_t argument(intptr_t AParam) {
    return static_cast<int32_t>(AParam);
}

} // namespace

void TInstanceKM1::CommandFromInterface(int32_t ACmd, intptr_t AParam) {
    // Read for every command. The cases that carry a record ignore it and reinterpret AParam
    // instead.
    const int32_t value = argument(AParam);
    switch (channelCommand(ACmd)) {
    case ChannelCommand::Frequency:
        SetFrequency(value);
        return;
    case ChannelCommand::FrequencyAndStart:
        // A new run at the new frequency; the open one and its recording end first.
        SetFrequency(value);
        SetStart(true);
        return;
    case ChannelCommand::FreqDelta:
        SetFreqDelta(value);
        return;
    case ChannelCommand::ToggleLogarithm:
        SetIsLogarithm(!IsLogarithm());
        return;
    case ChannelCommand::ToggleAGC:
        SetIsAGC(!FIsAGC);
        return;
    case ChannelCommand::ToggleHisto:
        SetIsHisto(!IsHisto());
        return;
    case ChannelCommand::ToggleStart:
        SetStart(!Start());
        return;
    case ChannelCommand::ACFTau:
        SetACFTau(value);
        return;
    case ChannelCommand::AmplLF:
        SetAmplLF(value);
        return;
    case ChannelCommand::AttHF:
        SetAttHF(value);
        return;
    case ChannelCommand::RegimDemod:
        SetRegimDemod(value);
        return;
    case ChannelCommand::BeatTone:
        SetBeatTone(value);
        return;
    case ChannelCommand::SubBand:
        SetSubBand(value);
        return;
    case ChannelCommand::AttIF:
        SetAttIF(value);
        return;
    case ChannelCommand::ShowSetForm:
        // A zero parameter means no point was sent, and the panel stays hidden. The point is read
        // only during this call.
        if (const auto* point = reinterpret_cast<const TCommandPoint*>(AParam)) {
            ShowSetForm(*point);
        }
        return;
    case ChannelCommand::TimeAGC:
        SetTimeAGC(value);
        return;
    case ChannelCommand::BandLF:
        SetBandLF(value);
        return;
    case ChannelCommand::Input:
        SetInput(value);
        return;
    case ChannelCommand::RestartRpu:
        // The receiver is switched on again; the channel's own run state stays as it is.
        if (rpu()) {
            rpu()->SetStart(FnRpu, 1);
        }
        return;
    case ChannelCommand::ToggleSquelch:
        SetSquelch(!FSquelch);
        return;
    case ChannelCommand::SquelchThr:
        SetSquelchThr(value);
        return;
    case ChannelCommand::SquelchTime:
        SetSquelchTime(value);
        return;
    case ChannelCommand::ToggleRecord:
        SetIsRecord(!IsRecord());
        return;
    case ChannelCommand::GetStateRpu:
        // With no binding set yet, the request is dropped without a message.
        if (rpu()) {
            rpu()->GetStateRpu(FnRpu);
        }
        return;
    case ChannelCommand::ThrAGC:
        SetThrAGC(value);
        return;
    case ChannelCommand::ToggleAKC:
        // The AKC flag goes through its setter, unlike the AKC time below, which is not kept.
        SetIsAKC(!FIsAKC);
        return;
    case ChannelCommand::BandByMarkers:
        // Stored only: unlike BandRpuByMarkers, this value is neither limited nor sent to the
        // receiver here.
        FBandByMarkers = value;
        return;
    case ChannelCommand::BandRpuByMarkers:
        // The setter decides whether the markers' band reaches the receiver as the IF band in
        // force.
        SetBandRpuByMarkers(value);
        return;
    case ChannelCommand::ShowScanList:
        if (const auto* point = reinterpret_cast<const TCommandPoint*>(AParam)) {
            ShowScanList(*point);
        }
        return;
    case ChannelCommand::ShowScanRange:
        if (const auto* point = reinterpret_cast<const TCommandPoint*>(AParam)) {
            ShowScanRange(*point);
        }
        return;
    case ChannelCommand::ToggleScanList:
        SetIsScanList(!IsScanList());
        return;
    case ChannelCommand::ToggleScanRange:
        SetIsScanRange(!IsScanRange());
        return;
    case ChannelCommand::ScanStart:
        // The parameter is the direction, 1 for upward. A running scan continues rather than
        // restarting.
        ScanStart(value);
        return;
    case ChannelCommand::ScanStop:
        // This asks rather than stops. The first press pauses a running scan, and a second press
        // stops the paused one, so two presses end a scan.
        ScanStopRequest();
        return;
    case ChannelCommand::ToggleScanningStopFind:
        SetScanningStopFind(!Scanning().StopFind);
        return;
    case ChannelCommand::ReloadScanLists:
        ReloadScanLists();
        return;
    case ChannelCommand::ShowDecodWindow:
        ShowDecodWindow();
        return;
    case ChannelCommand::DecodOff:
        SetIsDecod(false);
        return;
    case ChannelCommand::ApplyDecodParams:
        // A zero address is ignored. The record is read during the call only.
        if (const auto* params = reinterpret_cast<const TDecodParams*>(AParam)) {
            ApplyDecodParams(*params);
        }
        return;
    case ChannelCommand::Stlg:
        SetStlg(value);
        return;
    case ChannelCommand::Vtlg:
        SetVtlg(value);
        return;
    case ChannelCommand::CWSignalConditioner:
        // Any nonzero value switches the conditioner on: 2 gives true, just as 1 does.
        SetCWSignalConditioner(value != 0);
        return;
    case ChannelCommand::ToggleDecodRecord:
        SetDecodRecord(!DecodRecord());
        return;
    case ChannelCommand::ToggleReTurningSize:
        SetReTurningSize(!FReTurningSize);
        return;
    case ChannelCommand::SendToAnalyze:
        SendToAnalyze();
        return;
    case ChannelCommand::GetFromQueue:
        // The queue is asked for only while the receiver is connected. The channel's number tells
        // the coordinator whose queue is meant.
        if (FRpuConnected && FOnCommandsTo) {
            FOnCommandsTo(requestCode(CoordinatorRequest::QueueRequest), FnRpu);
        }
        return;
    case ChannelCommand::AnalyzerActivated:
        // Tells the coordinator which channel's analyzer became active, so it can tell the
        // channels apart.
        if (FOnCommandsTo) {
            FOnCommandsTo(requestCode(CoordinatorRequest::WindowActivated), FnRpu);
        }
        return;
    case ChannelCommand::ToggleAutoRecord:
        SetAutoRecord(!AutoRecord());
        return;
    case ChannelCommand::ToggleFixStep:
        SetIsFixStep(!FIsFixStep);
        return;
    case ChannelCommand::FixStepValue:
        SetFixStepValue(value);
        return;
    case ChannelCommand::ToggleScanByTimer:
        SetScanByTimer(!ScanByTimer());
        return;
    case ChannelCommand::ScanByTimerPeriod:
        SetScanByTimerPeriod(value);
        return;
    case ChannelCommand::CursorsPos:
        // One value carries both markers: marker 1's bin in the low 16 bits and marker 2's in the
        // high 16 bits. For example, 0x00C8'0064 puts marker 1 at bin 100 and marker 2 at bin 200.
        SetCursorsPos(value);
        return;
    case ChannelCommand::SpectrAverage:
        SetSpectrAverage(value);
        return;
    case ChannelCommand::IsSpectrAverage:
        SetIsSpectrAverage(value != 0);
        return;
    case ChannelCommand::Close:
        // Only channel 0 ends the program. A close from any other channel's window does nothing
        // here.
        if (FnRpu == 0 && FOnCommandsTo) {
            FOnCommandsTo(requestCode(CoordinatorRequest::EndProgram), 0);
        }
        return;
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
        return;
    }
    // A code outside the commands' list, which a window's event may carry.
    LogMsg(
        ui::Format(QStringLiteral("Channel %d - Unknow command %d from interface"), {FnRpu, ACmd}));
}

} // namespace workstation
