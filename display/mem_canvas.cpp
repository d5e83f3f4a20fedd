#include "display/mem_canvas.h"

#include "platform/ui/exceptions.h"
#include "platform/ui/memory_dc.h"

namespace display {

TMemCanvas::TMemCanvas(ui::Control* control) : FControl(control) {}

TMemCanvas::~TMemCanvas() {
    ReleaseHandle();
}

void TMemCanvas::SetControl(ui::Control* control) {
    ReleaseHandle();
    FControl = control;
}

void TMemCanvas::CreateHandle() {
    if (FControl == nullptr) {
        Canvas::CreateHandle();
        return;
    }
    // Asked only to learn that the control can show a picture at all: nothing is
    // drawn on it here, so there is nothing to release to the screen.
    if (FControl->GetDeviceContext() == nullptr) {
        throw ui::Exception(
            QStringLiteral("Don`t get device context %1").arg(ClassName()).toStdString());
    }
    FBitmap = ui::CreateCompatibleBitmap(FControl->Width(), FControl->Height());
    setHandle(&FBitmap);
}

const QImage& TMemCanvas::Bitmap() {
    ReturnExchanged(true);
    return FBitmap;
}

void TMemCanvas::ReleaseHandle() {
    ReturnExchanged(false);
    setHandle(nullptr);
    FBitmap = QImage();
}

void TMemCanvas::ReturnExchanged(bool withPixels) {
    if (FExchangedWith) {
        FExchangedWith->ReturnPicture(withPixels);
    }
    FExchangedWith = nullptr;
}

void TMemCanvas::prepareImage(bool coversWhole) {
    if (!FDrawnSinceFlash) {
        FDrawnSinceFlash = true;
        FDrawnAfresh = coversWhole;
    }
    ReturnExchanged(!coversWhole);
}

void TMemCanvas::Flash() {
    if (FControl == nullptr || FControl->GetDeviceContext() == nullptr) {
        return;
    }
    // A picture drawn afresh, as the spectrum's is every frame, needs nothing the surface
    // holds: an exchange costs nothing where a compare and a copy pass over it twice.
    const bool afresh = FDrawnAfresh && HandleAllocated();
    FDrawnSinceFlash = false;
    FDrawnAfresh = false;
    if (afresh) {
        flush();
        if (FControl->ExchangeWithSurface(FBitmap)) {
            FExchangedWith = FControl;
            return;
        }
    }
    const QImage& picture = *Handle();
    flush();
    FControl->CopyToSurface(picture);
    FDrawnSinceFlash = false;
}

void TMemCanvas::BeginDraw() {
    if (FDrawCount == 0) {
        SetDrawing(true);
    }
    ++FDrawCount;
}

void TMemCanvas::EndDraw() {
    if (FDrawCount == 0) {
        throw ui::Exception(
            QStringLiteral("%1: \"EndDraw\" without BeginDraw").arg(ClassName()).toStdString());
    }
    --FDrawCount;
    if (FDrawCount == 0) {
        SetDrawing(false);
    }
}

void TMemCanvas::SetDrawing(bool drawing) {
    if (drawing == FDrawing) {
        return;
    }
    FDrawing = drawing;
    if (!drawing) {
        Flash();
    }
}

} // namespace display
