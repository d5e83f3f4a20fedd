#include "display/bi_text.h"

namespace display {

namespace {

// Clears the top bit of each colour component: the darker shade of a colour.
ui::TColor darker(ui::TColor color) {
    return ui::TColor(ui::ColorToRGB(color).value & 0x7F7F7Fu);
}

} // namespace

TBiText::TBiText(ui::Component* owner) : TSmGraphicControl(owner) {
    SetControlStyle(ControlStyle() | ui::csAcceptsControls | ui::csOpaque | ui::csReplicatable);
}

void TBiText::SetText(const QString& value) {
    const QString text = value.left(kMaxTextLength);
    if (text == FText) {
        return;
    }
    FText = text;
    if (Visible()) {
        UpToDate();
    }
}

void TBiText::SetChecked(bool value) {
    if (value == FChecked) {
        return;
    }
    FChecked = value;
    if (Visible()) {
        UpToDate();
    }
}

void TBiText::SetDefault(bool value) {
    if (value != FDefault) {
        FDefault = value;
        UpToDate();
    }
}

void TBiText::SetFramed(bool value) {
    if (value != FFramed) {
        FFramed = value;
        UpToDate();
    }
}

void TBiText::Paint() {
    TMemCanvas& canvas = Canvas();
    canvas.Brush.Style = ui::bsSolid;
    const ui::TColor face = Enabled() ? Color() : darker(Color());
    canvas.Font = Font();
    canvas.Pen.Color = face;
    if (FChecked) {
        canvas.Font.Color = PenColor();
        canvas.Brush.Color = face;
    } else {
        canvas.Font.Color = face;
        canvas.Brush.Color = FDefault ? darker(face) : PenColor();
    }
    const int x = (Width() - canvas.TextWidth(FText)) / 2;
    const int y = (Height() - canvas.TextHeight(FText)) / 2;
    if (FFramed) {
        canvas.Rectangle(0, 0, Width(), Height());
    } else {
        // The face alone: the frame falls outside the control.
        canvas.Rectangle(-1, -1, Width() + 1, Height() + 1);
    }
    if (FDefault && !FChecked) {
        // The shadow one pixel right and down, as raised text has it.
        canvas.Font.Color = PenColor();
        canvas.TextOut(x + 1, y + 1, FText);
        canvas.Font.Color = face;
        canvas.Brush.Style = ui::bsClear;
    }
    canvas.TextOut(x, y, FText);
}

} // namespace display
