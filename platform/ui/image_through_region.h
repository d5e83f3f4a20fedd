#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <algorithm>

// Copies of a widget's kept picture to the screen that Qt's raster painter does as block
// copies. Through a clip of many rectangles it copies an image span by span, and it hands
// a run of about a hundred rows to its worker threads, which costs more than the copy.
namespace ui {

// The part of image (in its own coordinates) drawn with the image's origin at `at`, in
// strips of fewer rows, so that the copy stays on this thread.
inline void drawImagePart(QPainter& painter, QPoint at, const QImage& image, const QRect& part) {
    constexpr int kRowsAtOnce = 64;
    for (int top = part.top(); top <= part.bottom(); top += kRowsAtOnce) {
        const QRect strip(part.left(), top, part.width(),
                          std::min(kRowsAtOnce, part.bottom() + 1 - top));
        painter.drawImage(at + strip.topLeft(), image, strip);
    }
}

// Whether a paint event's region needs a clip of its own for each of its rectangles.
inline bool clipsEachArea(const QRegion& region) {
    return region.rectCount() > 1;
}

// The image, at the widget's origin, through a paint event's region: a rectangle at a
// time, each under a clip of its own when the region has more than one.
inline void drawImageThrough(QPainter& painter, const QImage& image, const QRegion& region) {
    const bool clipEachArea = clipsEachArea(region);
    for (const QRect& area : region) {
        if (clipEachArea) {
            painter.setClipRect(area);
        }
        drawImagePart(painter, QPoint(), image, area);
    }
}

} // namespace ui
