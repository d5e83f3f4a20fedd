/*
 * Holds one bitmap and forwards its change notices to OnChange. Assigning copies the other bitmap,
 * and assigning a picture's own bitmap to itself is skipped.
 */
#include "platform/ui/picture.h"

namespace ui {

Picture::Picture() {
    bitmap_.OnChange = [this] {
        if (OnChange) {
            OnChange();
        }
    };
}

void Picture::Assign(const Picture& other) {
    Assign(other.bitmap_);
}

void Picture::Assign(const ui::Bitmap& bitmap) {
    if (&bitmap != &bitmap_) {
        bitmap_ = bitmap;
    }
}

void Picture::Assign(const QImage& graphic) {
    bitmap_.Assign(graphic);
}

} // namespace ui
