/*
 * Binds the channel's spectrum to the FFT routines of a library loaded at run time. When the
 * library or one of its entry points is missing, a system-modal box titled with the library's name
 * tells the operator.
 */
#include "workstation/instance_km1.h"

#include "platform/ui/format.h"
#include "platform/ui/message_box.h"
#include "workstation/analyzer_form.h"

namespace workstation {

void TInstanceKM1::fftBox(const QString& text) const {
    ui::messageBox(nullptr, text, QString::fromLatin1(kFFTLibraryName),
                   ui::MB_OK | ui::MB_SYSTEMMODAL);
}

// The three entry points are looked up in turn, and the first one missing ends the load. FSpectrum
// is bound only when all three are found.
void TInstanceKM1::LoadFFTLibrary() {
    FhDllFFT = platform::loadLibrary(kFFTLibraryName);
    if (!FhDllFFT) {
        fftBox(ui::Format(QStringLiteral("can't load %s : \"%s\""),
                          {kFFTLibraryName, platform::loaderMessage()}));
        return;
    }
    TFFTProcedures procedures;
    procedures.InitFFT = platform::getProcAddress<TInitFFT>(FhDllFFT, "InitFFT");
    if (procedures.InitFFT == nullptr) {
        fftBox(QStringLiteral("can't find function InitFFT"));
        return;
    }
    procedures.ProcessFFT = platform::getProcAddress<TProcessFFT>(FhDllFFT, "ProcessFFT");
    if (procedures.ProcessFFT == nullptr) {
        fftBox(QStringLiteral("can't find function ProcessFFT"));
        return;
    }
    procedures.ProcessACF = platform::getProcAddress<TProcessACF>(FhDllFFT, "ProcessACF");
    if (procedures.ProcessACF == nullptr) {
        fftBox(QStringLiteral("can't find function ProcessACF"));
        return;
    }
    // This is the one place the procedures reach the spectrum.
    FSpectrum.BindFFT(procedures);
}

void TInstanceKM1::SetExtendedSpectr(bool) {
    // Whatever the argument is, the spectrum is set up extended and the analyzer form is told it
    // is on.
    FSpectrum.SetUpExtended();
    FAnlzrForm->SetExtendedSpectr(true);
}

} // namespace workstation
