/*
 * Draws a separator in the parent's colour. The constructor starts it at 50 by 50, and each setter
 * repaints through Invalidate. Paint fills the whole control with its colour, then draws the
 * chosen shape in the system shadow and highlight colours.
 */
#include "platform/ui/bevel.h"

#include "platform/ui/frame_3d.h"

namespace ui {

Bevel::Bevel(Component* owner) : GraphicControl(owner) {
    SetParentColor(true);
    SetBounds(0, 0, 50, 50);
}

void Bevel::SetShape(BevelShape shape) {
    shape_ = shape;
    Invalidate();
}

void Bevel::SetStyle(BevelStyle style) {
    style_ = style;
    Invalidate();
}

void Bevel::Paint() {
    ui::Canvas& canvas = Canvas();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color();
    canvas.FillRect({0, 0, Width(), Height()});
    const TColor dark = clBtnShadow;
    const TColor light = clBtnHighlight;
    // Lowered puts the shadow first and the highlight second; raised swaps them, so the same
    // geometry reads as sunk or raised.
    const TColor first = style_ == bsLowered ? dark : light;
    const TColor second = style_ == bsLowered ? light : dark;
    const int w = Width();
    const int h = Height();
    const auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
        canvas.Pen = Pen{color};
        canvas.MoveTo(x1, y1);
        canvas.LineTo(x2, y2);
    };
    Rect rect{0, 0, w, h};
    switch (shape_) {
    case bsBox:
        Frame3D(canvas, rect, first, second, 1);
        break;
    case bsFrame: {
        // The outer rectangle stops one pixel short at the right and bottom, and the inner one
        // starts one pixel in. Two single-colour frames therefore sit one pixel apart diagonally;
        // a 50 by 50 bevel gets 0..49 and 1..50.
        Rect outer{0, 0, w - 1, h - 1};
        Frame3D(canvas, outer, first, first, 1);
        Rect inner{1, 1, w, h};
        Frame3D(canvas, inner, second, second, 1);
        break;
    }
    // Each line shape is two adjacent one-pixel lines at the named edge, with the first colour
    // always above or left of the second. The spacer draws nothing beyond the fill.
    case bsTopLine:
        line(first, 0, 0, w, 0);
        line(second, 0, 1, w, 1);
        break;
    case bsBottomLine:
        line(first, 0, h - 2, w, h - 2);
        line(second, 0, h - 1, w, h - 1);
        break;
    case bsLeftLine:
        line(first, 0, 0, 0, h);
        line(second, 1, 0, 1, h);
        break;
    case bsRightLine:
        line(first, w - 2, 0, w - 2, h);
        line(second, w - 1, 0, w - 1, h);
        break;
    case bsSpacer:
        break;
    }
}

} // namespace ui
