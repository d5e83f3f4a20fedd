#pragma once

#include "platform/ui/bitmap_list.h"
#include "platform/ui/control.h"

#include <QPointer>

// An image that shows one picture of a bitmap list, chosen by index, at its top left on
// its colour (the parent's until set). An index outside the list, or no list, shows the
// colour alone. The list is not owned; the image forgets a list that is destroyed.
namespace ui {

class BitmapImage : public GraphicControl {
public:
    explicit BitmapImage(Component* owner);

    BitmapList* Bitmaps() const { return bitmaps_; }
    void SetBitmaps(BitmapList* bitmaps);
    int BitmapIndex() const { return bitmapIndex_; }
    void SetBitmapIndex(int index);

    void Paint() override;

private:
    QPointer<BitmapList> bitmaps_;
    QMetaObject::Connection listChanged_;
    int bitmapIndex_ = 0;
};

// A lamp: a 14 by 14 bitmap image on a list of its own with the program's "LED_OFF" at
// index 0 and "LED_ON" at index 1. Throws ResourceNotFound when the program has not
// those bitmaps.
class BitmapLamp : public BitmapImage {
public:
    static constexpr int kSize = 14;

    explicit BitmapLamp(Component* owner);

    bool On() const { return BitmapIndex() == 1; }
    void SetOn(bool on) { SetBitmapIndex(on ? 1 : 0); }

private:
    BitmapList lamps_;
};

} // namespace ui
