#include "workstation/channel/instance_km1.h"

#include "workstation/receivers/plr_m1_core.h"

// What a receiver hears when it connects again after a restart or an unplugging: every
// setting the channel holds, in the order the settings restore sends them at start, so
// that what the analyzer and the recordings' headers show is what the receiver does.
namespace workstation {

void TInstanceKM1::resendReceiverSettings() {
    TPlrM1Core* const core = rpu();
    if (core == nullptr || !FSettingsRestored) {
        return;
    }
    const int32_t n = FnRpu;
    core->SetFrequency(n, FFrequency);
    core->SetAmplLF(n, FAmplLF);
    core->SetAttHF(n, FAttHF);
    // The beat tone before the mode, as the mode setter sends them.
    core->SetBeatTone(n, FBeatTone);
    core->SetRegimDemod(n, FRegimDemod);
    core->SetAGC(n, FIsAGC ? FTimeAGC : kAGCOff);
    core->SetBandIF(n, FBandIF);
    if (!FIsAGC) {
        core->SetAttIF(n, FAttIF);
    }
    core->SetBandLF(n, FBandLF);
    core->SetInput(n, FInput);
    core->SetSquelch(n, FSquelch ? 1 : 0);
    core->SetSquelchThr(n, FSquelchThr);
    core->SetSquelchTime(n, FSquelchTime);
    core->SetThrAGC(n, FThrAGC);
    core->SetStlg(n, Stlg());
    core->SetVtlg(n, Vtlg());
    core->SetCWSignalConditioner(n, CWSignalConditioner() ? 1 : 0);
    core->SetShiftSB(n, FShiftSB);
    FScan.SendScanSelection();
    core->SetSSBWithoutShift(n, FModeSSBWithoutShift ? 1 : 0);
}

} // namespace workstation
