#include "workstation/channel/instance_km1.h"

#include "display/histo.h"
#include "display/j_spectrum.h"
#include "workstation/analyzer/analyzer_form.h"

// What a transform of the sample window shows: the spectrum, the level, the marker
// levels and the autocorrelation picture on the analyzer, the block's IF attenuation
// under AGC, and the recording's peak level.
namespace workstation {

void TInstanceKM1::ProcessSpectrum() {
    // A library without all its procedures is not called, and the views stay as they are.
    if (ScanHoldsSpectrum(FScan.Scanning()) || !FSpectrum.ProcessSpectrum(FAttHF, FAttIF)) {
        return;
    }
    FAnlzrForm->CRT().SetBuffer(&FSpectrum.ArrSpectr());
    FAnlzrForm->SetLevel(FSpectrum.CurrentLevelF());
    if (FSpectrum.ExtendedSpectr()) {
        UpdateLevelsByMarkers();
    }
    if (FIsAGC) {
        SetAttIFAGC(FSpectrum.DataChunk().AttIF);
    }
    FRuns.RaisePeakLevel(CurrentLevel());
    FAnlzrForm->SetMaxPosition(FSpectrum.MaxPosition());
    if (FSpectrum.IsHisto()) {
        FAnlzrForm->ACF().SetBufferI(FSpectrum.ArrACF().data());
    }
}

} // namespace workstation
