#pragma once

#include "platform/ui/color.h"
#include "platform/ui/pen.h"
#include "platform/ui/rect.h"

#include <QImage>
#include <QPoint>
#include <span>

// The inside of a polygon written straight into an RGB32 image, even-odd: a
// pixel is inside when its centre is, and a centre exactly on an edge belongs
// to the shape only on its left side, so that shapes sharing an edge never
// both take a pixel and a rectangle's right and bottom edges stay outside.
namespace ui {

void fillPolygon(QImage& image, const Rect& clip, std::span<const QPoint> points, TColor color,
                 PenMode mode);

} // namespace ui
