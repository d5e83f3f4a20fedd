#pragma once

#include "display/mem_canvas.h"

#include "platform/ui/control.h"
#include "platform/ui/win_control.h"

#include <memory>

// What the display controls' two bases share, on either kind of control: the whole
// picture drawn in Paint on a memory canvas and copied to the control's device context
// once, when the outermost BeginPaint/EndPaint bracket closes.
namespace display {

template <typename Base>
class MemCanvasControl : public Base {
public:
    ~MemCanvasControl() override;

    // A change of width or height replaces the canvas: no one may keep it across one.
    void SetBounds(int left, int top, int width, int height) override;

    // Its pen, brush and font are the canvas's defaults after a size change; Paint sets
    // what it needs.
    TMemCanvas& Canvas() { return *FCanvas; }

    void FlashPaint();
    void BeginPaint() override;
    void EndPaint() override;
    // Paints now and copies the picture to the screen; before Loaded, invalidates; on a
    // control without area, nothing.
    virtual void UpToDate();

protected:
    explicit MemCanvasControl(ui::Component* owner);

private:
    std::unique_ptr<TMemCanvas> FCanvas;
};

extern template class MemCanvasControl<ui::GraphicControl>;
extern template class MemCanvasControl<ui::WinControl>;

} // namespace display
