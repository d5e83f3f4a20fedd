#include "platform/ui/raster.h"

#include <algorithm>
#include <cstring>

namespace ui {

namespace {

Rect within(const QImage& image, const Rect& rect) {
    return rect.intersected({0, 0, image.width(), image.height()});
}

// The image's rows reached from its first byte: a row at a time through scanLine would
// check the image for sharing once a row.
class Rows {
public:
    explicit Rows(QImage& image) : bits_(image.bits()), bytesPerLine_(image.bytesPerLine()) {}
    uint32_t* operator[](int row) const {
        return reinterpret_cast<uint32_t*>(bits_ + row * bytesPerLine_);
    }

private:
    uchar* bits_;
    qsizetype bytesPerLine_;
};

} // namespace

void fillPixels(QImage& image, const Rect& rect, uint32_t pixel) {
    const Rect area = within(image, rect);
    if (area.isEmpty()) {
        return;
    }
    const Rows rows(image);
    for (int row = area.Top; row < area.Bottom; ++row) {
        fillRun(rows[row] + area.Left, area.Right - area.Left, pixel);
    }
}

void mixPixels(QImage& image, const Rect& rect, TColor color, PenMode mode) {
    if (mode == pmCopy) {
        fillPixels(image, rect, pixelOf(color));
        return;
    }
    const uint32_t rgb = toQRgb(color) & 0x00FFFFFFu;
    const Rect area = within(image, rect);
    if (area.isEmpty()) {
        return;
    }
    const Rows rows(image);
    for (int row = area.Top; row < area.Bottom; ++row) {
        uint32_t* line = rows[row];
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
    if (width <= 0 || height <= 0) {
        return {};
    }
    const size_t rowBytes = size_t(width) * sizeof(uint32_t);
    const uchar* from = source.constBits();
    const qsizetype fromLine = source.bytesPerLine();
    const uchar* shown = target.constBits();
    const qsizetype targetLine = target.bytesPerLine();
    uchar* into = nullptr;
    int top = -1;
    int bottom = -1;
    for (int row = 0; row < height; ++row) {
        const uchar* fromRow = from + row * fromLine;
        // Read before writing: a picture that did not change leaves the target shared. A
        // row that changed is copied whole: finding where it changed costs more than that.
        if (std::memcmp(fromRow, shown + row * targetLine, rowBytes) == 0) {
            continue;
        }
        if (into == nullptr) {
            into = target.bits();
            shown = into;
        }
        std::memcpy(into + row * targetLine, fromRow, rowBytes);
        if (top < 0) {
            top = row;
        }
        bottom = row;
    }
    return top < 0 ? QRect() : QRect(0, top, width, bottom - top + 1);
}

} // namespace ui
