#include "platform/ui/border.h"

#include "platform/ui/outline_mask.h"

#include <algorithm>

namespace ui {

Border::Border(Component* owner) : GraphicControl(owner) {
    SetColor(clLime);
    SetBounds(0, 0, 100, 50);
}

void Border::SetBorderWidth(int width) {
    borderWidth_ = std::max(width, 1);
    updateMask();
    Invalidate();
}

void Border::SetBounds(int left, int top, int width, int height) {
    GraphicControl::SetBounds(left, top, width, height);
    updateMask();
}

void Border::updateMask() {
    setShownPart(frameRegion(QRect(0, 0, Width(), Height()), borderWidth_));
}

// The whole picture in the frame's colour: only the frame is shown of it.
void Border::Paint() {
    ui::Canvas& canvas = Canvas();
    canvas.Brush = ui::Brush{Color(), bsSolid};
    canvas.FillRect({0, 0, Width(), Height()});
}

} // namespace ui
