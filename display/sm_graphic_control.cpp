#include "display/sm_graphic_control.h"

namespace display {

TSmGraphicControl::TSmGraphicControl(ui::Component* owner) : MemCanvasControl(owner) {
    // The canvas has no picture yet, so the first size needs no new one.
    ui::GraphicControl::SetBounds(Left(), Top(), 105, 105);
    Canvas().Pen.Color = FPenColor;
    Canvas().Brush.Color = Color();
    Canvas().Font = Font();
}

TSmGraphicControl::~TSmGraphicControl() = default;

void TSmGraphicControl::Loaded() {
    ui::GraphicControl::Loaded();
    Canvas().Brush.Color = Color();
    Canvas().Pen.Color = FPenColor;
    Canvas().Font = Font();
}

void TSmGraphicControl::SetPenColor(ui::TColor value) {
    if (value == FPenColor) {
        return;
    }
    FPenColor = value;
    Canvas().Pen.Color = value;
    UpToDate();
}

} // namespace display
