#include "display/sm_custom_control.h"

#include "platform/ui/paint_bracket.h"

namespace display {

TSmCustomControl::TSmCustomControl(ui::Component* owner)
    : ui::WinControl(owner), FCanvas(std::make_unique<TMemCanvas>(this)) {
    SetControlStyle(ControlStyle() | ui::csOpaque);
}

TSmCustomControl::~TSmCustomControl() = default;

void TSmCustomControl::SetBounds(int left, int top, int width, int height) {
    if (width != Width() || height != Height()) {
        FCanvas = std::make_unique<TMemCanvas>(this);
    }
    ui::WinControl::SetBounds(left, top, width, height);
}

void TSmCustomControl::FlashPaint() {
    FCanvas->Flash();
}

void TSmCustomControl::BeginPaint() {
    FCanvas->BeginDraw();
}

void TSmCustomControl::EndPaint() {
    FCanvas->EndDraw();
}

void TSmCustomControl::UpToDate() {
    Repaint();
}

void TSmCustomControl::WMPaint(ui::Canvas*) {
    // Whatever context the message carries, the picture goes to the control's own.
    if (Width() == 0 || Height() == 0) {
        return;
    }
    PaintBracketed();
}

} // namespace display
