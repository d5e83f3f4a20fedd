#include "platform/ui/raster.h"

#include <algorithm>
#include <cstring>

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
        fillRun(line + area.Left, area.Right - area.Left, pixel);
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

QRect copyChangedPixels(const QImage& source, QImage& target) {
    const int width = std::min(source.width(), target.width());
    const int height = std::min(source.height(), target.height());
    const size_t rowBytes = size_t(std::max(width, 0)) * sizeof(uint32_t);
    int top = -1;
    int bottom = -1;
    for (int row = 0; row < height; ++row) {
        const uchar* from = source.constScanLine(row);
        // Read before writing: a row that did not change leaves the target shared. A row
        // that changed is copied whole: finding where it changed costs more than that.
        if (std::memcmp(from, target.constScanLine(row), rowBytes) == 0) {
            continue;
        }
        std::memcpy(target.scanLine(row), from, rowBytes);
        if (top < 0) {
            top = row;
        }
        bottom = row;
    }
    return top < 0 ? QRect() : QRect(0, top, width, bottom - top + 1);
}

} // namespace ui
