#include "workstation/channel/instance_km1.h"

#include "workstation/analyzer/analyzer_form.h"

#include <algorithm>

// The levels at the spectrum's two markers, averaged while the analyzer asks for it.
namespace workstation {

void TInstanceKM1::SetCursorsPos(int32_t AValue) {
    // Two unsigned 16-bit bins; one outside the spectrum shows no level.
    const auto packed = static_cast<uint32_t>(AValue);
    FCursorsPos1 = static_cast<int32_t>(packed & 0xFFFFu);
    FCursorsPos2 = static_cast<int32_t>(packed >> 16);
    ResetAverages();
}

void TInstanceKM1::SetSpectrAverage(int32_t AValue) {
    FSpectrAverage = std::clamp(AValue, TAveragers::kMinBlocks, TAveragers::kMaxBlocks);
    FAverages.Max = FSpectrAverage;
    ResetAverages();
}

void TInstanceKM1::SetIsSpectrAverage(bool AValue) {
    FIsSpectrAverage = AValue;
    ResetAverages();
}

void TInstanceKM1::ResetAverages() {
    FAverages.Reset();
    UpdateLevelsByMarkers();
}

void TInstanceKM1::UpdateLevelsByMarkers() {
    if (FIsSpectrAverage && FStart) {
        FAverages.TakeMeans();
    }
    FAnlzrForm->LevelsByMarkers(FAverages.Ampl1, FAverages.Ampl2);
}

} // namespace workstation
