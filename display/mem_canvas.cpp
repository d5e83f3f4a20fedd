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

void TMemCanvas::ReleaseHandle() {
    setHandle(nullptr);
    FBitmap = QImage();
}

void TMemCanvas::Flash() {
    if (FControl == nullptr || FControl->GetDeviceContext() == nullptr) {
        return;
    }
    const QImage& picture = *Handle();
    flush();
    FControl->CopyToSurface(picture);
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
