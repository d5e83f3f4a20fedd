/*
 * Each setter limits its value, stores it, sends it through rpu() when a binding exists, and then
 * updates the analyzer or the settings panel. Without a binding, the stored value is what
 * resendReceiverSettings sends on the next connect. SetFreqDelta and SetSubBand refuse while a
 * recording is open, and SetAttIF refuses while AGC is on. The beat tone is sent only in CW, so
 * SetRegimDemod passes through CW for a moment to set the new mode's tone first.
 */
#include "workstation/channel/instance_km1.h"

#include "common/receiver_ranges.h"
#include "platform/ui/key_state.h"
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/receivers/plr_m1_core.h"
#include "workstation/windows/ompk_set_analyzer.h"

#include <algorithm>
#include <array>
#include <limits>

// The receiver parameters: limited, stored, sent through the binding, then shown.
namespace workstation {

namespace {

constexpr int32_t kRegimCW = 1;
// Indexed by sub-band 0..4; sub-band 2, for example, gives an IF band of 2000.
constexpr std::array<int32_t, 5> kBandIFBySubBand = {8000, 4000, 2000, 1000, 500};

} // namespace

// An unchanged value returns early: nothing is sent and the analyzer is not redrawn.
void TInstanceKM1::SetFrequency(int32_t AValue) {
    const int32_t value = plrm1::kFrequencyRange.clamped(AValue);
    if (value == FFrequency) {
        return;
    }
    FFrequency = value;
    if (rpu()) {
        rpu()->SetFrequency(FnRpu, FFrequency);
    }
    FAnlzrForm->SetFrequency(FFrequency);
}

// The frequency is frozen while recording. With a fixed step, only the sign of AValue counts: with
// FFixStepValue 50, AValue -3 and Shift held, the step is -500.
void TInstanceKM1::SetFreqDelta(int32_t AValue) {
    if (IsRecord()) {
        return;
    }
    int64_t step = AValue;
    if (FIsFixStep) {
        step = AValue > 0 ? FFixStepValue : -FFixStepValue;
        if (ui::shiftDown()) {
            step *= 10;
        }
    }
    // Summed in 64 bits: a step near the ends of the 32-bit range limits to the band's edge.
    SetFrequency(plrm1::kFrequencyRange.clamped(FFrequency + step));
}

// FIsAGC is cleared before SetAttIF is called, since SetAttIF ignores any value while AGC is on.
void TInstanceKM1::SetIsAGC(bool AValue) {
    FIsAGC = AValue;
    if (FIsAGC) {
        if (rpu()) {
            rpu()->SetAGC(FnRpu, FTimeAGC);
        }
    } else {
        if (rpu()) {
            rpu()->SetAGC(FnRpu, kAGCOff);
        }
        // The receiver keeps the IF attenuation the AGC last had in force.
        SetAttIF(FAttIFAGC);
    }
    FAnlzrForm->SetIsAGC(FIsAGC);
}

// Limited to 0..4 and sent only while AGC is on; otherwise it waits for SetIsAGC(true).
void TInstanceKM1::SetTimeAGC(int32_t AValue) {
    FTimeAGC = std::clamp(AValue, 0, 4);
    if (FIsAGC && rpu()) {
        rpu()->SetAGC(FnRpu, FTimeAGC);
    }
    FSetForm->SetTimeAGC(FTimeAGC);
}

// Ignored while AGC is on, not even stored.
void TInstanceKM1::SetAttIF(int32_t AValue) {
    if (FIsAGC) {
        return;
    }
    FAttIF = plrm1::kSettingLimits.attIF.clamped(AValue);
    if (rpu()) {
        rpu()->SetAttIF(FnRpu, FAttIF);
    }
    FAnlzrForm->SetAmpIF(FAttIF);
}

// Stored and shown only; it is sent when AGC is switched off.
void TInstanceKM1::SetAttIFAGC(int32_t AValue) {
    FAttIFAGC = plrm1::kSettingLimits.attIF.clamped(AValue);
    FAnlzrForm->SetAttIFAGC(FAttIFAGC);
}

void TInstanceKM1::SetAttHF(int32_t AValue) {
    FAttHF = plrm1::kSettingLimits.attHF.clamped(AValue);
    if (rpu()) {
        rpu()->SetAttHF(FnRpu, FAttHF);
    }
    FAnlzrForm->SetAttHF(FAttHF);
}

void TInstanceKM1::SetAmplLF(int32_t AValue) {
    FAmplLF = plrm1::kSettingLimits.amplLF.clamped(AValue);
    if (rpu()) {
        rpu()->SetAmplLF(FnRpu, FAmplLF);
    }
    FAnlzrForm->SetAmpLF(FAmplLF);
}

// Switching from CW with tone 800 to mode 2: FBeatToneCW becomes 800, the mode is forced to CW so
// that SetBeatTone accepts FBeatToneUSB, and then mode 2 is stored and sent. The limits must keep
// value within 0..3, because it indexes the table.
void TInstanceKM1::SetRegimDemod(int32_t AValue) {
    const int32_t value = plrm1::kSettingLimits.regimDemod.clamped(AValue);
    if (value != kRegimCW && FRegimDemod == kRegimCW) {
        FBeatToneCW = FBeatTone;
    }
    // In CW for the moment, so that the beat tone of the new mode is sent before the mode.
    FRegimDemod = kRegimCW;
    const std::array<int32_t, 4> toneByRegim = {0, FBeatToneCW, FBeatToneUSB, FBeatToneLSB};
    // A tone outside the beat-tone limits leaves FBeatTone as it was.
    SetBeatTone(toneByRegim[static_cast<size_t>(value)]);
    FRegimDemod = value;
    FAnlzrForm->SetRegimDemod(FRegimDemod);
    if (rpu()) {
        rpu()->SetRegimDemod(FnRpu, FRegimDemod);
    }
}

// Refused outside CW and outside the limits, with no clamping.
void TInstanceKM1::SetBeatTone(int32_t AValue) {
    if (FRegimDemod != kRegimCW || !plrm1::kSettingLimits.beatTone.contains(AValue)) {
        return;
    }
    FBeatTone = AValue;
    if (rpu()) {
        rpu()->SetBeatTone(FnRpu, FBeatTone);
    }
    FAnlzrForm->SetBeatTone(FBeatTone);
}

// Only stored; it takes effect when SetRegimDemod next enters CW.
void TInstanceKM1::SetBeatToneCW(int32_t AValue) {
    FBeatToneCW = plrm1::kSettingLimits.beatTone.clamped(AValue);
}

// A shift of 1500 gives USB tone 1500 and LSB tone -1500. INT32_MIN would overflow as -AValue, so
// it gives INT32_MAX.
void TInstanceKM1::SetShiftSB(int32_t AValue) {
    FShiftSB = AValue;
    if (rpu()) {
        rpu()->SetShiftSB(FnRpu, FShiftSB);
    }
    FBeatToneUSB = AValue;
    // Negated in 64 bits: the value comes unlimited from the settings file.
    FBeatToneLSB = static_cast<int32_t>(
        std::min<int64_t>(-int64_t{AValue}, std::numeric_limits<int32_t>::max()));
}

// While recording, nothing changes, not even the display. The spectrum's chunk step follows the
// sub-band, so the spectrum matches the band.
void TInstanceKM1::SetSubBand(int32_t AValue) {
    const int32_t value = std::clamp(AValue, 0, 4);
    if (IsRecord()) {
        return;
    }
    FSubBand = value;
    FAnlzrForm->SetSubBand(FSubBand);
    FBandIF = kBandIFBySubBand[static_cast<size_t>(FSubBand)];
    FSpectrum.SetChunkStep(FSubBand);
    sendBandIF(FBandIF);
}

// FBandIFInForce records the band actually sent, which can be a marker or decoder band rather than
// FBandIF.
void TInstanceKM1::sendBandIF(int32_t AValue) {
    FBandIFInForce = AValue;
    if (rpu()) {
        rpu()->SetBandIF(FnRpu, FBandIFInForce);
    }
}

void TInstanceKM1::SetBandLF(int32_t AValue) {
    FBandLF = plrm1::kSettingLimits.bandLF.clamped(AValue);
    if (rpu()) {
        rpu()->SetBandLF(FnRpu, FBandLF);
    }
    FAnlzrForm->SetBandLF(FBandLF);
    FSetForm->SetBandLF(FBandLF);
}

void TInstanceKM1::SetInput(int32_t AValue) {
    FInput = plrm1::kSettingLimits.input.clamped(AValue);
    if (rpu()) {
        rpu()->SetInput(FnRpu, FInput);
    }
    FAnlzrForm->SetControlSignal(FInput);
    FSetForm->SetInput(FInput);
}

void TInstanceKM1::SetSquelch(bool AValue) {
    FSquelch = AValue;
    if (rpu()) {
        rpu()->SetSquelch(FnRpu, FSquelch ? 1 : 0);
    }
    FSetForm->SetSquelch(FSquelch);
}

void TInstanceKM1::SetSquelchThr(int32_t AValue) {
    FSquelchThr = AValue;
    if (rpu()) {
        rpu()->SetSquelchThr(FnRpu, FSquelchThr);
    }
    FSetForm->SetSquelchThr(FSquelchThr);
}

void TInstanceKM1::SetSquelchTime(int32_t AValue) {
    FSquelchTime = AValue;
    if (rpu()) {
        rpu()->SetSquelchTime(FnRpu, FSquelchTime);
    }
    FSetForm->SetSquelchTime(FSquelchTime);
}

void TInstanceKM1::SetThrAGC(int32_t AValue) {
    FThrAGC = plrm1::kSettingLimits.thrAGC.clamped(AValue);
    if (rpu()) {
        rpu()->SetThrAGC(FnRpu, FThrAGC);
    }
    FSetForm->SetThrAGC(FThrAGC);
}

// Only a lower bound is applied.
void TInstanceKM1::SetBandRpuByMarkers(int32_t AValue) {
    FBandRpuByMarkers = std::max(AValue, plrm1::kSettingLimits.bandIF.min);
    sendBandIF(FBandRpuByMarkers);
    FAnlzrForm->SetBandRpuByMarkers(FBandRpuByMarkers);
}

void TInstanceKM1::SetModeSSBWithoutShift(bool AValue) {
    FModeSSBWithoutShift = AValue;
    if (rpu()) {
        rpu()->SetSSBWithoutShift(FnRpu, FModeSSBWithoutShift ? 1 : 0);
    }
    FAnlzrForm->SetModeSSBWithoutShift(FModeSSBWithoutShift);
}

void TInstanceKM1::SetIsAKC(bool AValue) {
    FIsAKC = AValue;
    FAnlzrForm->SetIsAKC(FIsAKC);
    // -1 is the same reset value RunsAdapter::clearAKCResult uses.
    FCountAKC = -1;
}

} // namespace workstation
