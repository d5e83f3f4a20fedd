#pragma once

#include "display/mem_canvas_control.h"

#include "platform/ui/control.h"

// The base of the display controls without a window of their own: the control draws
// its whole picture in Paint on a memory canvas, and the picture reaches the screen in
// one copy when the outermost BeginPaint/EndPaint bracket closes. UpToDate is the
// immediate redraw that property writes call; before Loaded it only invalidates. It
// paints only into a device context that the paint message carries.
namespace display {

class TSmGraphicControl : public MemCanvasControl<ui::GraphicControl> {
public:
    explicit TSmGraphicControl(ui::Component* owner);
    ~TSmGraphicControl() override;

    void Loaded() override;

    ui::TColor PenColor() const { return FPenColor; }
    void SetPenColor(ui::TColor value);

private:
    ui::TColor FPenColor = ui::clBlack;
};

} // namespace display
