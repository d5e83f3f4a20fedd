/*
 * Draws its text itself, with no widget. Setters that change the text's placement repaint. Text
 * and font changes first resize the control when AutoSize is on, then repaint. Paint gets a
 * filled, ready canvas from paintBackground and places one TextOut by alignment and layout.
 */
#include "platform/ui/label.h"

namespace ui {

Label::Label(Component* owner) : GraphicControl(owner) {
    SetParentColor(true);
    SetBounds(0, 0, 65, 13);
}

void Label::SetAlignment(ui::Alignment alignment) {
    alignment_ = alignment;
    Invalidate();
}

void Label::SetLayout(TextLayout layout) {
    layout_ = layout;
    Invalidate();
}

void Label::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    adjustSize();
}

void Label::TextChanged() {
    adjustSize();
    Invalidate();
}

void Label::FontChanged() {
    adjustSize();
    Invalidate();
}

void Label::adjustSize() {
    if (!autoSize_) {
        return;
    }
    ui::Canvas& canvas = Canvas();
    canvas.Font = Font();
    const int width = canvas.TextWidth(Text());
    // An empty text is measured as "W" for its height, so an auto-sized empty label keeps one
    // line's height while its width follows the empty text.
    const int height = canvas.TextHeight(Text().isEmpty() ? QStringLiteral("W") : Text());
    SetBounds(Left(), Top(), width, height);
}

ui::Canvas& Label::paintBackground() {
    ui::Canvas& canvas = Canvas();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color();
    canvas.FillRect({0, 0, Width(), Height()});
    canvas.Font = Font();
    if (!Enabled()) {
        canvas.Font.Color = clGrayText;
    }
    canvas.Brush.Style = bsClear;
    return canvas;
}

void Label::Paint() {
    ui::Canvas& canvas = paintBackground();
    const int textWidth = canvas.TextWidth(Text());
    const int textHeight = canvas.TextHeight(Text());
    int x = 0;
    // Offsets go negative when the text outgrows the control. For example, Width 65 and a text 80
    // wide, right-justified, give x = -15, so the start of the text is cut off.
    if (alignment_ == taRightJustify) {
        x = Width() - textWidth;
    } else if (alignment_ == taCenter) {
        x = (Width() - textWidth) / 2;
    }
    int y = 0;
    if (layout_ == tlBottom) {
        y = Height() - textHeight;
    } else if (layout_ == tlCenter) {
        y = (Height() - textHeight) / 2;
    }
    canvas.TextOut(x, y, Text());
}

} // namespace ui
