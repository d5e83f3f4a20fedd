#include "display/sm_graphic_control.h"

#include "platform/ui/paint_bracket.h"

namespace display {

TSmGraphicControl::TSmGraphicControl(ui::Component* owner)
    : ui::GraphicControl(owner), FCanvas(std::make_unique<TMemCanvas>(this)) {
    // The canvas has no picture yet, so the first size needs no new one.
    ui::GraphicControl::SetBounds(Left(), Top(), 105, 105);
    FCanvas->Pen.Color = FPenColor;
    FCanvas->Brush.Color = Color();
    FCanvas->Font = Font();
}

TSmGraphicControl::~TSmGraphicControl() = default;

void TSmGraphicControl::Loaded() {
    ui::GraphicControl::Loaded();
    FCanvas->Brush.Color = Color();
    FCanvas->Pen.Color = FPenColor;
    FCanvas->Font = Font();
}

void TSmGraphicControl::SetPenColor(ui::TColor value) {
    if (value == FPenColor) {
        return;
    }
    FPenColor = value;
    FCanvas->Pen.Color = value;
    UpToDate();
}

void TSmGraphicControl::SetBounds(int left, int top, int width, int height) {
    if (width != Width() || height != Height()) {
        FCanvas = std::make_unique<TMemCanvas>(this);
    }
    ui::GraphicControl::SetBounds(left, top, width, height);
}

void TSmGraphicControl::FlashPaint() {
    FCanvas->Flash();
}

void TSmGraphicControl::BeginPaint() {
    FCanvas->BeginDraw();
}

void TSmGraphicControl::EndPaint() {
    FCanvas->EndDraw();
}

void TSmGraphicControl::UpToDate() {
    Repaint();
}

void TSmGraphicControl::WMPaint(ui::Canvas* dc) {
    if (dc == nullptr) {
        return;
    }
    // The message's context is not drawn on: closing the bracket copies the picture
    // onto the context the control itself gives.
    ui::paintBracketed([this] { FCanvas->BeginDraw(); }, [this] { Paint(); },
                       [this] { FCanvas->EndDraw(); });
}

} // namespace display
