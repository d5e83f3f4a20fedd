/*
 * Handles the receiver's connect and disconnect. RunsAdapter gives FRuns its calls to the
 * receiver, the decoder, the analyzer and the coordinator.
 */
#include "workstation/channel/instance_km1.h"

#include "platform/ui/key_state.h"
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/post/coordinator_requests.h"
#include "workstation/receivers/plr_m1_core.h"

// The channel's side of its reception runs: a connect or a disconnect of the receiver, and
// what a run asks of the receiver, the scan, the decoder, the analyzer and the coordinator.
namespace workstation {

// The run state is read before FRpuConnected changes. A lost receiver ends a running run, and any
// scan stops either way. On connect, the settings are resent before StartOnConnect, so a run begun
// there uses the channel's values.
void TInstanceKM1::SetRpuConnected(bool AValue) {
    const bool wasRunning = FRuns.Start();
    FRpuConnected = AValue;
    if (wasRunning && !FRpuConnected) {
        SetStart(false);
    }
    ScanStop();
    FAnlzrForm->SetRpuConnected(FRpuConnected);
    if (FRpuConnected) {
        resendReceiverSettings();
        FRuns.StartOnConnect();
    }
}

bool TInstanceKM1::RunsAdapter::shiftHeld() const {
    return ui::shiftDown();
}

void TInstanceKM1::RunsAdapter::switchReceiver(bool on) {
    if (FChannel.rpu()) {
        FChannel.rpu()->SetStart(FChannel.FnRpu, on ? 1 : 0);
    }
}

// The decoder's text file opens and closes with the run only when decoding and decoder recording
// are both on.
void TInstanceKM1::RunsAdapter::followRunWithDecoderText(bool open) {
    if (FChannel.IsDecod() && FChannel.DecodRecord()) {
        FChannel.SetDecodRecording(open);
    }
}

// A count of -1 matches what SetIsAKC sets.
void TInstanceKM1::RunsAdapter::clearAKCResult() {
    FChannel.FCountAKC = -1;
    FChannel.FAnlzrForm->SetAKCResult(QString());
    FChannel.FAnlzrForm->SetAKCResultReal(true);
}

void TInstanceKM1::RunsAdapter::showStart(bool on) {
    FChannel.FAnlzrForm->SetStart(on);
}

void TInstanceKM1::RunsAdapter::showSession(bool on) {
    FChannel.FAnlzrForm->SetIsSession(on);
}

void TInstanceKM1::RunsAdapter::showRecord(bool on) {
    FChannel.FAnlzrForm->SetIsRecord(on);
}

// Reported only with the OPU switched on and a handler attached.
void TInstanceKM1::RunsAdapter::reportRecordState(bool recording) {
    if (FChannel.FOpuOn && FChannel.FOnCommandsTo) {
        FChannel.FOnCommandsTo(requestCode(CoordinatorRequest::RecordState), recording ? 1 : 0);
    }
}

} // namespace workstation
