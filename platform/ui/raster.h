#pragma once

#include "platform/ui/color.h"
#include "platform/ui/pen.h"
#include "platform/ui/rect.h"

#include <QImage>
#include <QRect>
#include <cstdint>

// Pixel work on RGB32 images, straight into the scan lines. Rectangles are
// limited to the image; the alpha byte stays opaque.
namespace ui {

// The image's pixel for a colour.
inline uint32_t pixelOf(TColor color) {
    return 0xFF000000u | toQRgb(color);
}

// One pixel under a pen mode: rgb is the colour's 0x00RRGGBB.
inline uint32_t mixPixel(uint32_t picture, uint32_t rgb, PenMode mode) {
    switch (mode) {
    case pmXor:
        return picture ^ rgb;
    case pmNot:
        return picture ^ 0x00FFFFFFu;
    case pmNotXor:
        return picture ^ rgb ^ 0x00FFFFFFu;
    case pmCopy:
        break;
    }
    return 0xFF000000u | rgb;
}

void fillPixels(QImage& image, const Rect& rect, uint32_t pixel);
void mixPixels(QImage& image, const Rect& rect, TColor color, PenMode mode);
void invertPixels(QImage& image, const Rect& rect);
// Writes into target the rows of source that differ from it, over the size both share,
// and answers the band of rows they span (empty when none differ), so that a picture
// changed in a few rows is shown again in those rows only.
QRect copyChangedPixels(const QImage& source, QImage& target);

} // namespace ui
