#pragma once

#include "display/mem_canvas.h"

#include "platform/ui/win_control.h"

#include <memory>

// The base of the windowed display controls: as TSmGraphicControl, a whole picture
// drawn in Paint on a memory canvas and copied to the screen once per bracket, but on a
// control with a window of its own, which paints also when the paint message carries
// no device context. The control is opaque: its picture covers it wholly.
namespace display {

class TSmCustomControl : public ui::WinControl {
public:
    explicit TSmCustomControl(ui::Component* owner);
    ~TSmCustomControl() override;

    // A change of width or height replaces the canvas: no one may keep it across one.
    void SetBounds(int left, int top, int width, int height) override;

    TMemCanvas& Canvas() { return *FCanvas; }

    void FlashPaint();
    void BeginPaint() override;
    void EndPaint() override;
    // Paints now and copies the picture to the screen; before Loaded, invalidates; on a
    // control without area, nothing.
    virtual void UpToDate();

    void WMPaint(ui::Canvas* dc) override;

private:
    std::unique_ptr<TMemCanvas> FCanvas;
};

} // namespace display
