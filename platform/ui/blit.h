#pragma once

#include "platform/ui/rect.h"

#include <QImage>

// Block transfers between device contexts (images in Format_RGB32). A pixel
// whose source lies outside the source image keeps its value, and a transfer
// within one image is safe however the rectangles overlap: the history pictures
// shift themselves this way.
namespace ui {

class Canvas;

// What PatBlt puts into the rectangle.
enum PatternOp {
    PATCOPY,   // the canvas's brush colour (nothing with a clear brush)
    BLACKNESS, // black
    WHITENESS, // white
    DSTINVERT, // the picture inverted
};

// Copies width by height pixels from (xSrc, ySrc) of source to (x, y) of dest,
// within the dest canvas's clip rectangle.
void BitBlt(Canvas& dest, int x, int y, int width, int height, Canvas& source, int xSrc, int ySrc);
void BitBlt(Canvas& dest, int x, int y, int width, int height, const QImage& source, int xSrc,
            int ySrc);
void PatBlt(Canvas& dest, int x, int y, int width, int height, PatternOp op);

// The pixel work under the canvas: clip is the part of dest that may change.
void copyPixels(QImage& dest, const Rect& clip, int x, int y, int width, int height,
                const QImage& source, int xSrc, int ySrc);
// Nearest pixel: dest pixel i of the rectangle takes source pixel i * source
// width / dest width (and the same down the rows).
void stretchPixels(QImage& dest, const Rect& clip, const Rect& destRect, const QImage& source,
                   const Rect& sourceRect);

} // namespace ui
