/*
 * Draws a kept image to a painter through a paint region, one rectangle at a time, each rectangle
 * copied in strips of at most 64 rows.
 */
#include "platform/ui/image_through_region.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include <algorithm>

namespace ui {

void drawImagePart(QPainter& painter, QPoint at, const QImage& image, const QRect& part) {
    constexpr int kRowsAtOnce = 64;
    // Rows 0 to 149 go as strips of 64, 64 and 22 rows; the last strip's height is whatever
    // remains down to bottom.
    for (int top = part.top(); top <= part.bottom(); top += kRowsAtOnce) {
        const QRect strip(part.left(), top, part.width(),
                          std::min(kRowsAtOnce, part.bottom() + 1 - top));
        painter.drawImage(at + strip.topLeft(), image, strip);
    }
}

bool clipsEachArea(const QRegion& region) {
    return region.rectCount() > 1;
}

void drawImageThrough(QPainter& painter, const QImage& image, const QRegion& region) {
    const bool clipEachArea = clipsEachArea(region);
    for (const QRect& area : region) {
        if (clipEachArea) {
            painter.setClipRect(area);
        }
        drawImagePart(painter, QPoint(), image, area);
    }
}

} // namespace ui
