#pragma once

#include "platform/ui/resource_bitmaps.h"

#include <QRgb>

#include <deque>

namespace synthetic {

// While it lives, the program's bitmap names give plain pictures of their real sizes:
// a white meter face, a pure red lit lamp and a pure blue dark one, black knobs and
// a white dimple. A test can then tell by a pixel's colour which picture put it there.
class SyntheticPictures {
public:
    static constexpr QRgb meterFace = qRgb(0xFF, 0xFF, 0xFF);
    static constexpr QRgb lampOn = qRgb(0xFF, 0x00, 0x00);
    static constexpr QRgb lampOff = qRgb(0x00, 0x00, 0xFF);
    static constexpr QRgb knob = qRgb(0x00, 0x00, 0x00);
    static constexpr QRgb dimple = qRgb(0xFF, 0xFF, 0xFF);

    SyntheticPictures();

private:
    std::deque<ui::ResourceBitmapOverride> overrides_; // a deque, as overrides cannot move
};

} // namespace synthetic
