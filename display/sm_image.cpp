/*
 * Implements the picture control's setters and its drawing. AutoSize, Center and Stretch go
 * through PictureChanged, which resizes and sets opacity before invalidating, while the offsets
 * only repaint at once through UpToDate. The picture's own change callback also routes into
 * PictureChanged, so edits to the picture resize and invalidate the control.
 */
#include "display/sm_image.h"

namespace display {

TSmImage::TSmImage(ui::Component* owner) : TSmGraphicControl(owner) {
    SetControlStyle(ControlStyle() | ui::csReplicatable);
    // The picture is a member, so this callback capturing this pointer goes away together with the
    // control.
    FPicture.OnChange = [this] { PictureChanged(); };
}

void TSmImage::SetAutoSize(bool value) {
    // Set even to the same value, it takes the picture's size again.
    FAutoSize = value;
    PictureChanged();
}

void TSmImage::SetCenter(bool value) {
    if (value != FCenter) {
        FCenter = value;
        PictureChanged();
    }
}

void TSmImage::SetStretch(bool value) {
    if (value != FStretch) {
        FStretch = value;
        PictureChanged();
    }
}

void TSmImage::SetPicLeft(int value) {
    if (value != FPicLeft) {
        FPicLeft = value;
        UpToDate();
    }
}

void TSmImage::SetPicTop(int value) {
    if (value != FPicTop) {
        FPicTop = value;
        UpToDate();
    }
}

void TSmImage::PictureChanged() {
    if (FAutoSize && FPicture.Width() > 0 && FPicture.Height() > 0) {
        SetBounds(Left(), Top(), FPicture.Width(), FPicture.Height());
    }
    const bool covers =
        !FPicture.Empty() && FPicture.Width() >= Width() && FPicture.Height() >= Height();
    // Opacity is recomputed after any AutoSize resize; a 10 by 10 picture in a 12 by 10 control
    // leaves a column uncovered and clears csOpaque.
    SetControlStyle(covers ? ControlStyle() | ui::csOpaque : ControlStyle() & ~ui::csOpaque);
    Invalidate();
}

void TSmImage::Paint() {
    if (FPicture.Empty()) {
        return;
    }
    const int width = FPicture.Width();
    const int height = FPicture.Height();
    ui::Rect place{FPicLeft, FPicTop, FPicLeft + width, FPicTop + height};
    if (FStretch) {
        place = {0, 0, Width(), Height()};
    } else if (FCenter) {
        // Integer halving puts any odd leftover on the right or bottom: a 15-wide picture in a
        // 20-wide control starts at 2 and leaves 3 columns to its right.
        const int left = (Width() - width) / 2;
        const int top = (Height() - height) / 2;
        place = {left, top, left + width, top + height};
    }
    // StretchDraw serves all three modes; outside Stretch the rectangle has the picture's own
    // size, so nothing is scaled.
    Canvas().StretchDraw(place, FPicture.Graphic());
}

} // namespace display
