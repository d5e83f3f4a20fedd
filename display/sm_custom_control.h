#pragma once

#include "display/mem_canvas_control.h"

#include "platform/ui/win_control.h"

// The base of the windowed display controls: as TSmGraphicControl, a whole picture
// drawn in Paint on a memory canvas and copied to the screen once per bracket, but on a
// control with a window of its own, which paints also when the paint message carries
// no device context. The control is opaque: its picture covers it wholly.
namespace display {

class TSmCustomControl : public MemCanvasControl<ui::WinControl> {
public:
    explicit TSmCustomControl(ui::Component* owner);
    ~TSmCustomControl() override;
};

} // namespace display
