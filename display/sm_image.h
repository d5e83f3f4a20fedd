#pragma once

#include "display/sm_graphic_control.h"

#include "platform/ui/picture.h"

// A picture drawn at an offset (PicLeft, PicTop), centred or stretched; the analyzer's
// scales and panels move their picture inside the control by changing the offsets.
// Pixels the picture leaves uncovered keep whatever the control drew there last.
namespace display {

class TSmImage : public TSmGraphicControl {
public:
    explicit TSmImage(ui::Component* owner);

    // Changes drawn on it or assigned to it invalidate the control.
    ui::Picture& Picture() { return FPicture; }
    void SetPicture(const ui::Picture& value) { FPicture.Assign(value); }

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    int PicLeft() const { return FPicLeft; }
    void SetPicLeft(int value);
    int PicTop() const { return FPicTop; }
    void SetPicTop(int value);

    // Stretch wins over Center, and Center over the offsets.
    void Paint() override;

private:
    // Takes the picture's size under AutoSize, and is opaque while the picture covers it.
    void PictureChanged();

    ui::Picture FPicture;
    bool FAutoSize = false;
    bool FStretch = false;
    bool FCenter = false;
    int FPicLeft = 0;
    int FPicTop = 0;
};

} // namespace display
