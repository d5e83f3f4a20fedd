/*
 * Moves pixels between QImages as RGB32, converting sources that are in another format. copyPixels
 * and stretchPixels clip to the dest, a clip rectangle and, for copies, the source. BitBlt
 * forwards to the dest canvas's blitFrom. PatBlt fills, blackens, whitens or inverts a rectangle
 * through the canvas.
 */
#include "platform/ui/blit.h"

#include "platform/ui/canvas.h"

#include <cstring>
#include <vector>

namespace ui {

namespace {

// The source as RGB32: itself when it is, else a converted copy kept in storage.
const QImage& asRgb32(const QImage& source, QImage& storage) {
    if (source.format() == QImage::Format_RGB32) {
        return source;
    }
    storage = source.convertToFormat(QImage::Format_RGB32);
    return storage;
}

Rect boundsOf(const QImage& image) {
    return {0, 0, image.width(), image.height()};
}

} // namespace

void copyPixels(QImage& dest, const Rect& clip, int x, int y, int width, int height,
                const QImage& source, int xSrc, int ySrc) {
    QImage converted;
    const QImage& src = asRgb32(source, converted);
    // The source's bounds are moved into dest coordinates so that dest pixels with no source pixel
    // are left out. With x=10, xSrc=4 and a 20-wide source, they cover dest columns 6 to 26.
    const Rect sourceAtDest = boundsOf(src).translated(x - xSrc, y - ySrc);
    const Rect area = Rect{x, y, x + width, y + height}
                          .intersected(clip)
                          .intersected(boundsOf(dest))
                          .intersected(sourceAtDest);
    if (area.isEmpty()) {
        return;
    }
    // Adding dy and dx to a dest row or column gives the source one.
    const int dy = ySrc - y;
    const int dx = xSrc - x;
    const size_t bytes = size_t(area.Width()) * sizeof(uint32_t);
    // The target detached once here rather than tested at every row; a source that shared
    // its pixels with it keeps the old ones.
    uchar* const toBits = dest.bits();
    const uchar* const fromBits = src.constBits();
    const qsizetype toStride = dest.bytesPerLine();
    const qsizetype fromStride = src.bytesPerLine();
    // Within one image, rows are taken in the order that reads each row before
    // it is overwritten; memmove handles the overlap within a row.
    const bool bottomUp = fromBits == toBits && dy < 0;
    for (int i = 0; i < area.Height(); ++i) {
        // Shifting down within one image (ySrc 0 to y 1, dy -1) makes row r read row r-1. Going
        // top-down would overwrite row 1 before row 2 reads it, so the rows go bottom-up instead.
        const int row = bottomUp ? area.Bottom - 1 - i : area.Top + i;
        const auto* from = reinterpret_cast<const uint32_t*>(fromBits + (row + dy) * fromStride);
        auto* to = reinterpret_cast<uint32_t*>(toBits + row * toStride);
        std::memmove(to + area.Left, from + area.Left + dx, bytes);
    }
}

void stretchPixels(QImage& dest, const Rect& clip, const Rect& destRect, const QImage& source,
                   const Rect& sourceRect) {
    if (destRect.isEmpty() || sourceRect.isEmpty()) {
        return;
    }
    // Only the dest side is clipped here; source bounds are checked for each row and pixel below.
    const Rect area = destRect.intersected(clip).intersected(boundsOf(dest));
    if (area.isEmpty()) {
        return;
    }
    QImage converted;
    const QImage* src = &asRgb32(source, converted);
    // Reading and writing one image: read from a copy of it instead.
    if (src->constBits() == dest.constBits()) {
        converted = src->copy();
        src = &converted;
    }
    std::vector<int> columns(size_t(area.Width()));
    for (int px = area.Left; px < area.Right; ++px) {
        // The 64-bit product cannot overflow. A 4-wide dest on a 2-wide source maps offsets 0..3
        // to source columns 0, 0, 1 and 1.
        columns[size_t(px - area.Left)] =
            sourceRect.Left +
            int(int64_t(px - destRect.Left) * sourceRect.Width() / destRect.Width());
    }
    const Rect srcBounds = boundsOf(*src);
    for (int py = area.Top; py < area.Bottom; ++py) {
        const int sy = sourceRect.Top +
                       int(int64_t(py - destRect.Top) * sourceRect.Height() / destRect.Height());
        // Dest pixels whose source row or column falls outside the source keep their value, as in
        // copyPixels.
        if (sy < 0 || sy >= srcBounds.Bottom) {
            continue;
        }
        const auto* from = reinterpret_cast<const uint32_t*>(src->constScanLine(sy));
        auto* to = reinterpret_cast<uint32_t*>(dest.scanLine(py));
        for (int px = area.Left; px < area.Right; ++px) {
            const int sx = columns[size_t(px - area.Left)];
            if (sx >= 0 && sx < srcBounds.Right) {
                to[px] = from[sx];
            }
        }
    }
}

void BitBlt(Canvas& dest, int x, int y, int width, int height, Canvas& source, int xSrc, int ySrc) {
    const QImage& src = *source.Handle();
    dest.blitFrom(x, y, width, height, src, xSrc, ySrc);
}

void BitBlt(Canvas& dest, int x, int y, int width, int height, const QImage& source, int xSrc,
            int ySrc) {
    dest.blitFrom(x, y, width, height, source, xSrc, ySrc);
}

void PatBlt(Canvas& dest, int x, int y, int width, int height, PatternOp op) {
    // Width and height become an exclusive right and bottom edge.
    const Rect rect{x, y, x + width, y + height};
    switch (op) {
    case PATCOPY:
        dest.FillRect(rect);
        break;
    case BLACKNESS:
        dest.fillWith(rect, clBlack);
        break;
    case WHITENESS:
        dest.fillWith(rect, clWhite);
        break;
    case DSTINVERT:
        dest.invert(rect);
        break;
    }
}

} // namespace ui
