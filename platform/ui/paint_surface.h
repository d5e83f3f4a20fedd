#pragma once

#include "platform/ui/canvas.h"

#include <QImage>
#include <QRect>

#include <memory>

// The two pictures of a control that draws itself: the picture that Paint draws on,
// kept between paints, and the surface (the control's device context) that the screen
// shows. Both are made at the control's size when first needed; the paint bracket's
// depth says when the picture is finished and may be copied over.
namespace ui {

class PaintSurface {
public:
    PaintSurface();
    ~PaintSurface();
    PaintSurface(const PaintSurface&) = delete;
    PaintSurface& operator=(const PaintSurface&) = delete;

    // Drops both pictures and their canvases: the next ones are made at this size, with
    // the canvas's default pen, brush and font.
    void setSize(int width, int height);

    // The canvas on the picture, made black at the size when drawing first needs it.
    ui::Canvas& pictureCanvas();
    // A canvas on the surface; nullptr while the size has no area.
    ui::Canvas* surfaceCanvas();
    const QImage& surface() const { return surface_; }
    // Puts what was drawn on the surface's canvas into its pixels.
    void flushSurface();
    // Copies the finished picture into the surface's own pixels: a surface sharing the
    // picture's would make the next drawing on the picture copy it to a new block, once
    // a frame. Answers the rectangle that changed; empty while the size has no area.
    QRect copyPictureToSurface();
    // The same for a picture drawn elsewhere at the surface's size.
    QRect copyToSurface(const QImage& picture);
    // Takes the picture's pixels as the surface's and gives the picture the surface's
    // former ones, without a copy. Answers the whole surface, which changed; empty while
    // the size has no area or the picture is of another size (nothing is exchanged then).
    // The picture is remembered: before anything else writes on the surface it is given
    // the surface's pixels back, so that it holds what it held, as after a copy.
    QRect exchangeWithSurface(QImage& picture);
    // The picture exchanged last is about to be drawn on: it takes the surface's pixels
    // back when withPixels (a drawing over all of it needs none). Either way it is then
    // forgotten; nothing without one.
    void returnPicture(bool withPixels);

    void beginBracket() { ++depth_; }
    // True when this closed the outermost bracket. Throws without an open one.
    bool endBracket();

private:
    class PictureCanvas;

    int width_ = 0;
    int height_ = 0;
    QImage picture_;
    std::unique_ptr<ui::Canvas> pictureCanvas_;
    QImage surface_;
    std::unique_ptr<ui::Canvas> surfaceCanvas_;
    QImage* exchanged_ = nullptr;
    int depth_ = 0;
};

} // namespace ui
