#include "workstation/instance_km1.h"

#include "platform/ui/format.h"
#include "workstation/analyzer_form.h"
#include "workstation/plr_m1_core.h"

#include <algorithm>

// The channel's modes that change no receiver parameter of their own: the tuning step,
// automatic recording and the inert switches.
namespace workstation {

void TInstanceKM1::SetAutoRecord(bool AValue) {
    FAutoRecord = AValue;
    FAnlzrForm->SetAutoRecord(FAutoRecord);
}

void TInstanceKM1::SetIsFixStep(bool AValue) {
    FIsFixStep = AValue;
    showTuningStep();
}

void TInstanceKM1::SetFixStepValue(int32_t AValue) {
    FFixStepValue = std::clamp(AValue, 1, 5000);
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

} // namespace workstation
