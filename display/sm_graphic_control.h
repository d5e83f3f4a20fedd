#pragma once

#include "display/mem_canvas.h"

#include "platform/ui/control.h"

#include <memory>

// The base of the display controls without a window of their own: the control draws
// its whole picture in Paint on a memory canvas, and the picture reaches the screen in
// one copy when the outermost BeginPaint/EndPaint bracket closes. UpToDate is the
// immediate redraw that property writes call; before Loaded it only invalidates.
namespace display {

class TSmGraphicControl : public ui::GraphicControl {
public:
    explicit TSmGraphicControl(ui::Component* owner);
    ~TSmGraphicControl() override;

    void Loaded() override;
    // A change of width or height replaces the canvas: no one may keep it across one.
    void SetBounds(int left, int top, int width, int height) override;

    // Its pen, brush and font are the canvas's defaults after a size change; Paint sets
    // what it needs.
    TMemCanvas& Canvas() { return *FCanvas; }

    ui::TColor PenColor() const { return FPenColor; }
    void SetPenColor(ui::TColor value);

    void FlashPaint();
    void BeginPaint() override;
    void EndPaint() override;
    // Paints now and copies the picture to the screen; before Loaded, invalidates; on a
    // control without area, nothing.
    virtual void UpToDate();

    // Paints only into a device context that the paint message carries.
    void WMPaint(ui::Canvas* dc) override;

private:
    std::unique_ptr<TMemCanvas> FCanvas;
    ui::TColor FPenColor = ui::clBlack;
};

} // namespace display
