#include "workstation/channel/instance_km1.h"

#include "workstation/analyzer/analyzer_form.h"

// The levels at the spectrum's two markers, averaged while the analyzer asks for it.
namespace workstation {

void TInstanceKM1::SetCursorsPos(int32_t AValue) {
    FSpectrum.SetCursorsPos(AValue);
    UpdateLevelsByMarkers();
}

void TInstanceKM1::SetSpectrAverage(int32_t AValue) {
    FSpectrum.SetSpectrAverage(AValue);
    UpdateLevelsByMarkers();
}

void TInstanceKM1::SetIsSpectrAverage(bool AValue) {
    FSpectrum.SetIsSpectrAverage(AValue);
    UpdateLevelsByMarkers();
}

void TInstanceKM1::ResetAverages() {
    FSpectrum.ResetAverages();
    UpdateLevelsByMarkers();
}

void TInstanceKM1::UpdateLevelsByMarkers() {
    FSpectrum.TakeMarkerMeans(Start());
    FAnlzrForm->LevelsByMarkers(FSpectrum.Averages().Ampl1, FSpectrum.Averages().Ampl2);
}

} // namespace workstation
