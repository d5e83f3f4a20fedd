#include "workstation/channel/instance_km1.h"

#include "platform/ui/format.h"
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/receivers/plr_m1_core.h"
#include "workstation/windows/ompk_set_analyzer.h"

#include <algorithm>

// The channel's modes: the tuning step, automatic recording, what the receiver reports of
// itself, the scan's pause, the analysis post's names and the inert switches.
namespace workstation {

void TInstanceKM1::SetAutoRecord(bool AValue) {
    FRuns.SetAutoRecord(AValue);
    FAnlzrForm->SetAutoRecord(AValue);
    FSetForm->SetAutoRecord(AValue);
}

void TInstanceKM1::SetIsFixStep(bool AValue) {
    FIsFixStep = AValue;
    FSetForm->SetIsFixStep(FIsFixStep);
    showTuningStep();
}

void TInstanceKM1::SetFixStepValue(int32_t AValue) {
    FFixStepValue = std::clamp(AValue, 1, 5000);
    FSetForm->SetFixStepValue(FFixStepValue);
    showTuningStep();
}

void TInstanceKM1::showTuningStep() const {
    FAnlzrForm->SetKnobHint(
        FIsFixStep ? ui::Format(QStringLiteral("Перестройка %d Гц"), {FFixStepValue})
                   : QStringLiteral("Перестройка 10 Гц\rс Shift 1 кГц\rс Ctrl 100 Гц"));
}

void TInstanceKM1::SetReTurningSize(bool) {
    // Retuning by size is not offered: the switch stays off.
    FReTurningSize = false;
    FAnlzrForm->SetReTurningSize(false);
}

void TInstanceKM1::SetDistortion(int32_t AValue) {
    FDistortion = AValue;
    FAnlzrForm->SetDistortionText(ui::Format(QStringLiteral("%.1f %%"), {AValue / 10.0}));
}

void TInstanceKM1::SetRefGen(int32_t AValue) {
    FRefGen = std::clamp(AValue, 0, 3);
    if (rpu()) {
        rpu()->SetRefGen(FnRpu, FRefGen);
    }
}

void TInstanceKM1::SetRpuType(int32_t AValue) {
    FRpuType = AValue;
    FAnlzrForm->SetRpuType(FRpuType);
    // This receiver model forgets its reference generator setting.
    if (FRpuType == 1) {
        SetRefGen(FRefGen);
    }
    LogMsg(ui::Format(QStringLiteral("RpuType [%d] = %d"), {FnRpu, FRpuType}));
}

void TInstanceKM1::SetOpuOn(bool AValue) {
    FOpuOn = AValue;
    FAnlzrForm->SetIsOpu(FOpuOn);
}

void TInstanceKM1::SetScanningPauseByFind(bool AValue) {
    FAnlzrForm->SetScanningPauseByFind(AValue);
}

} // namespace workstation
