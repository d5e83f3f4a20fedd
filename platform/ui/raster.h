#pragma once

#include "platform/ui/color.h"
#include "platform/ui/pen.h"
#include "platform/ui/rect.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <cwchar>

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

// count pixels from line on take pixel; none when count is not positive. The C library's
// wide-character fill writes whole cache lines at a time: on a picture too big for the nearer
// caches it runs several times faster than a loop of 16-byte stores, which reads every line before
// writing it.
inline void fillRun(uint32_t* line, int count, uint32_t pixel) {
    static_assert(sizeof(wchar_t) == sizeof(uint32_t));
    if (count <= 0) {
        return;
    }
    std::wmemset(reinterpret_cast<wchar_t*>(line), static_cast<wchar_t>(pixel), size_t(count));
}

void fillPixels(QImage& image, const Rect& rect, uint32_t pixel);
void mixPixels(QImage& image, const Rect& rect, TColor color, PenMode mode);
void invertPixels(QImage& image, const Rect& rect);
// Writes into target the rows of source that differ from it, over the size both share,
// and answers the band of rows they span (empty when none differ), so that a picture
// changed in a few rows is shown again in those rows only.
QRect copyChangedPixels(const QImage& source, QImage& target);

} // namespace ui
