/*
 * Shows one picture of a shared bitmap list on the control's colour. It repaints when the list or
 * index changes, or when the list signals a change.
 */
#include "platform/ui/bitmap_image.h"

namespace ui {

BitmapImage::BitmapImage(Component* owner) : GraphicControl(owner) {
    SetParentColor(true);
    SetBounds(0, 0, 105, 105);
}

void BitmapImage::SetBitmaps(BitmapList* bitmaps) {
    // The old connection is cut first so a previous list's changes no longer repaint this image;
    // connecting with this as context ties the connection to the image's life.
    QObject::disconnect(listChanged_);
    bitmaps_ = bitmaps;
    if (bitmaps != nullptr) {
        listChanged_ =
            QObject::connect(bitmaps, &BitmapList::changed, this, [this] { Invalidate(); });
    }
    Invalidate();
}

void BitmapImage::SetBitmapIndex(int index) {
    if (index == bitmapIndex_) {
        return;
    }
    bitmapIndex_ = index;
    Invalidate();
}

void BitmapImage::Paint() {
    ui::Canvas& canvas = Canvas();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color();
    canvas.FillRect({0, 0, Width(), Height()});
    if (bitmaps_ != nullptr) {
        // An index outside the list yields a null image, which leaves only the fill.
        const QImage& picture = bitmaps_->Bitmap(bitmapIndex_);
        if (!picture.isNull()) {
            canvas.Draw(0, 0, picture);
        }
    }
}

BitmapLamp::BitmapLamp(Component* owner) : BitmapImage(owner) {
    // The list is filled before SetBitmaps so the first paint has both pictures; a missing
    // resource throws from here.
    lamps_.AddResources({"LED_OFF", "LED_ON"});
    SetBounds(0, 0, kSize, kSize);
    SetBitmaps(&lamps_);
}

} // namespace ui
