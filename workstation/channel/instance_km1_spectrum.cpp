#include "workstation/channel/instance_km1.h"

#include "workstation/analyzer/analyzer_form.h"

#include <algorithm>

// The spectrum display's settings.
namespace workstation {

namespace {

constexpr int32_t kCoeffStep = 6;
constexpr int32_t kCoeffMax = 60;
constexpr int32_t kACFSpan = 400;

} // namespace

void TInstanceKM1::SetCoeffSpectr(int32_t AValue) {
    // Limited before rounding up, so that no value near the top of the range overflows.
    const int32_t limited = std::clamp(AValue, 0, kCoeffMax);
    FCoeffSpectr = (limited + kCoeffStep - 1) / kCoeffStep * kCoeffStep;
    FShiftSpectr = FCoeffSpectr / kCoeffStep;
}

void TInstanceKM1::SetIsLogarithm(bool AValue) {
    FIsLogarithm = AValue;
    FAnlzrForm->SetIsLogarithm(FIsLogarithm);
}

void TInstanceKM1::SetIsHisto(bool AValue) {
    FIsHisto = AValue;
    FAnlzrForm->SetIsHisto(FIsHisto);
}

void TInstanceKM1::SetNormLevelRpu(int32_t AValue) {
    FNormLevelRpu = AValue;
    FAnlzrForm->SetVSetkaShift(FNormLevelRpu);
}

void TInstanceKM1::SetACFTau(int32_t AValue) {
    FACFTau = kACFSpan / std::max(AValue, 1);
}

} // namespace workstation
