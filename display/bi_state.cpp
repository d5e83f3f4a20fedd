/*
 * Draws one of two pictures, chosen by Mode, with the text centred on top, and redraws on any
 * change of mode, text or picture.
 */
#include "display/bi_state.h"

#include <algorithm>

namespace display {

TBiState::TBiState(ui::Component* owner) : TSmGraphicControl(owner) {
    SetControlStyle(ControlStyle() | ui::csReplicatable);
    FPicture1.OnChange = [this] { Invalidate(); };
    FPicture2.OnChange = [this] { Invalidate(); };
}

void TBiState::SetMode(int value) {
    // Compared before limiting: writing 5 over 1 still redraws and reports.
    if (value == FMode) {
        return;
    }
    FMode = std::clamp(value, 0, 1);
    // Repaints before OnChange runs, so a handler already sees the new mode.
    UpToDate();
    if (OnChange) {
        OnChange(this);
    }
}

void TBiState::SetText(const QString& value) {
    if (value != FText) {
        FText = value;
        UpToDate();
    }
}

void TBiState::Paint() {
    TMemCanvas& canvas = Canvas();
    const ui::Picture& picture = FMode != 0 ? FPicture2 : FPicture1;
    if (!picture.Empty()) {
        canvas.Draw(0, 0, picture.Graphic());
    }
    if (FText.isEmpty()) {
        return;
    }
    canvas.Font = Font();
    canvas.Brush.Style = ui::bsClear;
    // The + 1 rounds an odd leftover up: a 50-pixel control with 7-pixel text gives x = 22.
    canvas.TextOut((Width() - canvas.TextWidth(FText) + 1) / 2,
                   (Height() - canvas.TextHeight(FText) + 1) / 2, FText);
}

} // namespace display
