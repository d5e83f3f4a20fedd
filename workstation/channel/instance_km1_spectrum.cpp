/*
 * Each spectrum setter passes its value to the channel's spectrum object; log scale, histogram and
 * norm level also go to the analyzer window, the norm level as its grid shift.
 */
#include "workstation/channel/instance_km1.h"

#include "workstation/analyzer/analyzer_form.h"

// The spectrum display's settings.
namespace workstation {

void TInstanceKM1::SetCoeffSpectr(int32_t AValue) {
    FSpectrum.SetCoeffSpectr(AValue);
}

void TInstanceKM1::SetIsLogarithm(bool AValue) {
    FSpectrum.SetIsLogarithm(AValue);
    FAnlzrForm->SetIsLogarithm(AValue);
}

void TInstanceKM1::SetIsHisto(bool AValue) {
    FSpectrum.SetIsHisto(AValue);
    FAnlzrForm->SetIsHisto(AValue);
}

void TInstanceKM1::SetNormLevelRpu(int32_t AValue) {
    FSpectrum.SetNormLevelRpu(AValue);
    FAnlzrForm->SetVSetkaShift(AValue);
}

void TInstanceKM1::SetACFTau(int32_t AValue) {
    FSpectrum.SetACFTau(AValue);
}

} // namespace workstation
