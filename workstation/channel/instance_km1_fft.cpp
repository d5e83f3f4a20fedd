#include "workstation/channel/instance_km1.h"

#include "platform/ui/format.h"
#include "platform/ui/message_box.h"
#include "workstation/analyzer/analyzer_form.h"

namespace workstation {

void TInstanceKM1::fftBox(const QString& text) const {
    ui::messageBox(nullptr, text, QString::fromLatin1(kFFTLibraryName),
                   ui::MB_OK | ui::MB_SYSTEMMODAL);
}

void TInstanceKM1::LoadFFTLibrary() {
    FhDllFFT = platform::loadLibrary(kFFTLibraryName);
    if (!FhDllFFT) {
        fftBox(ui::Format(QStringLiteral("can't load %s : \"%s\""),
                          {kFFTLibraryName, platform::loaderMessage()}));
        return;
    }
    funcInitFFT = platform::getProcAddress<TInitFFT>(FhDllFFT, "InitFFT");
    if (funcInitFFT == nullptr) {
        fftBox(QStringLiteral("can't find function InitFFT"));
        return;
    }
    funcProcessFFT = platform::getProcAddress<TProcessFFT>(FhDllFFT, "ProcessFFT");
    if (funcProcessFFT == nullptr) {
        fftBox(QStringLiteral("can't find function ProcessFFT"));
        return;
    }
    funcProcessACF = platform::getProcAddress<TProcessACF>(FhDllFFT, "ProcessACF");
    if (funcProcessACF == nullptr) {
        fftBox(QStringLiteral("can't find function ProcessACF"));
        return;
    }
    FFFTBound = true;
}

void TInstanceKM1::InitTransform() {
    // A library that lacks any of the procedures is not called at all.
    if (FFFTBound) {
        funcInitFFT(FSizeFFT);
    }
}

void TInstanceKM1::SetExtendedSpectr(bool) {
    FExtendedSpectr = true;
    FAnlzrForm->SetExtendedSpectr(true);
    FSizeFFT = kSizeFFT;
    FSizeSpectr = kSizeSpectr;
    InitTransform();
}

} // namespace workstation
