/*
 * Binds the FFT library's three procedures by name and hands them to the spectrum part. If the
 * module does not load, or any procedure is not found, a system-modal box titled with the library
 * name says why, and the spectrum is left unbound.
 */
#include "workstation/channel/instance_km1.h"

#include "platform/core/library_binding.h"
#include "platform/ui/format.h"
#include "platform/ui/message_box.h"
#include "workstation/analyzer/analyzer_form.h"

namespace workstation {

void TInstanceKM1::fftBox(const QString& text) const {
    ui::messageBox(nullptr, text, QString::fromLatin1(kFFTLibraryName),
                   ui::MB_OK | ui::MB_SYSTEMMODAL);
}

void TInstanceKM1::LoadFFTLibrary() {
    TFFTProcedures procedures;
    const platform::LibraryBinding binding =
        platform::bindLibrary(kFFTLibraryName, {{jfft::kInitFFTName, procedures.InitFFT},
                                                {jfft::kProcessFFTName, procedures.ProcessFFT},
                                                {jfft::kProcessACFName, procedures.ProcessACF}});
    // The module handle is kept even when a procedure is missing later.
    FhDllFFT = binding.module;
    if (!FhDllFFT) {
        fftBox(ui::Format(QStringLiteral("can't load %s : \"%s\""),
                          {kFFTLibraryName, platform::loaderMessage()}));
        return;
    }
    if (!binding.bound()) {
        fftBox(ui::Format(QStringLiteral("can't find function %s"), {binding.missingProcedure}));
        return;
    }
    // Reached only once all three procedures are bound.
    FSpectrum.BindFFT(procedures);
}

// The argument is ignored: the extended spectrum is always switched on.
void TInstanceKM1::SetExtendedSpectr(bool) {
    FSpectrum.SetUpExtended();
    FAnlzrForm->SetExtendedSpectr(true);
}

} // namespace workstation
