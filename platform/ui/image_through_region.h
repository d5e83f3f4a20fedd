#pragma once

#include <QPoint>

class QImage;
class QPainter;
class QRect;
class QRegion;

// Copies of a widget's kept picture to the screen that Qt's raster painter does as block
// copies. Through a clip of many rectangles it copies an image span by span, and it hands
// a run of about a hundred rows to its worker threads, which costs more than the copy.
namespace ui {

// The part of image (in its own coordinates) drawn with the image's origin at `at`, in
// strips of fewer rows, so that the copy stays on this thread.
void drawImagePart(QPainter& painter, QPoint at, const QImage& image, const QRect& part);

// Whether a paint event's region needs a clip of its own for each of its rectangles.
bool clipsEachArea(const QRegion& region);

// The image, at the widget's origin, through a paint event's region: a rectangle at a
// time, each under a clip of its own when the region has more than one.
void drawImageThrough(QPainter& painter, const QImage& image, const QRegion& region);

} // namespace ui
