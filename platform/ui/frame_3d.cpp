/*
 * Draws width nested one-pixel outlines, with top and left edges in topColor and bottom and right
 * edges in bottomColor, stepping rect in by one pixel on each pass.
 */
#include "platform/ui/frame_3d.h"

namespace ui {

void Frame3D(ui::Canvas& canvas, Rect& rect, TColor topColor, TColor bottomColor, int width) {
    // The pen is reset first, so every edge is a solid copied line whatever pen the canvas held.
    canvas.Pen.Width = 1;
    canvas.Pen.Style = psSolid;
    canvas.Pen.Mode = pmCopy;
    for (int i = 0; i < width; ++i) {
        const int right = rect.Right - 1;
        const int bottom = rect.Bottom - 1;
        canvas.Pen.Color = topColor;
        canvas.MoveTo(rect.Left, bottom);
        canvas.LineTo(rect.Left, rect.Top);
        canvas.LineTo(right, rect.Top);
        canvas.Pen.Color = bottomColor;
        canvas.LineTo(right, bottom);
        canvas.LineTo(rect.Left - 1, bottom);
        rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    }
}

} // namespace ui
