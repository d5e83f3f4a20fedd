#include "platform/ui/raster.h"

#include <algorithm>

namespace ui {

namespace {

Rect within(const QImage& image, const Rect& rect) {
    return rect.intersected({0, 0, image.width(), image.height()});
}

} // namespace

void fillPixels(QImage& image, const Rect& rect, uint32_t pixel) {
    const Rect area = within(image, rect);
    for (int row = area.Top; row < area.Bottom; ++row) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(row));
        std::fill(line + area.Left, line + area.Right, pixel);
    }
}

void mixPixels(QImage& image, const Rect& rect, TColor color, PenMode mode) {
    if (mode == pmCopy) {
        fillPixels(image, rect, pixelOf(color));
        return;
    }
    const uint32_t rgb = toQRgb(color) & 0x00FFFFFFu;
    const Rect area = within(image, rect);
    for (int row = area.Top; row < area.Bottom; ++row) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(row));
        for (int column = area.Left; column < area.Right; ++column) {
            line[column] = mixPixel(line[column], rgb, mode);
        }
    }
}

void invertPixels(QImage& image, const Rect& rect) {
    mixPixels(image, rect, clBlack, pmNot);
}

} // namespace ui
