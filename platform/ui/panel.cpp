/*
 * Paints a panel. It fills the panel in its colour, draws the outer bevel and then the inner one,
 * and writes the caption vertically centred and placed left, right or in the middle. Each setter
 * stores its value and invalidates, so the next paint uses it.
 */
#include "platform/ui/panel.h"

#include "platform/ui/frame_3d.h"

namespace ui {

namespace {

void drawBevel(ui::Canvas& canvas, Rect& rect, BevelCut cut, int width) {
    if (cut == bvNone) {
        return;
    }
    // A lowered cut swaps the highlight and shadow colours of a raised one.
    const bool raised = cut == bvRaised;
    Frame3D(canvas, rect, raised ? clBtnHighlight : clBtnShadow,
            raised ? clBtnShadow : clBtnHighlight, width);
}

} // namespace

Panel::Panel(Component* owner) : WinControl(owner) {
    SetControlStyle(ControlStyle() | csAcceptsControls | csOpaque);
    SetBounds(0, 0, 185, 41);
}

void Panel::SetBevelOuter(BevelCut cut) {
    bevelOuter_ = cut;
    Invalidate();
}

void Panel::SetBevelInner(BevelCut cut) {
    bevelInner_ = cut;
    Invalidate();
}

void Panel::SetBevelWidth(int width) {
    bevelWidth_ = width;
    Invalidate();
}

void Panel::SetAlignment(ui::Alignment alignment) {
    alignment_ = alignment;
    Invalidate();
}

void Panel::Paint() {
    ui::Canvas& canvas = Canvas();
    Rect rect{0, 0, Width(), Height()};
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color();
    canvas.FillRect(rect);
    drawBevel(canvas, rect, bevelOuter_, bevelWidth_);
    drawBevel(canvas, rect, bevelInner_, bevelWidth_);
    if (Text().isEmpty()) {
        return;
    }
    canvas.Font = Font();
    canvas.Brush.Style = bsClear;
    const int textWidth = canvas.TextWidth(Text());
    // Centred is the default. For example, a width of 185 and text 41 wide start at 72. Left and
    // right justification use the rect as the bevels left it.
    int x = (Width() - textWidth) / 2;
    if (alignment_ == taLeftJustify) {
        x = rect.Left;
    } else if (alignment_ == taRightJustify) {
        x = rect.Right - textWidth;
    }
    canvas.TextOut(x, (Height() - canvas.TextHeight(Text())) / 2, Text());
}

} // namespace ui
