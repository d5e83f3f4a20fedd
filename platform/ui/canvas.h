#pragma once

#include "platform/ui/brush.h"
#include "platform/ui/color.h"
#include "platform/ui/face_glyphs.h"
#include "platform/ui/font.h"
#include "platform/ui/hairline.h"
#include "platform/ui/pen.h"
#include "platform/ui/rect.h"
#include "platform/ui/shaped_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>

// A canvas draws on an image (its device context) with the conventions the
// system's windows were written against: a line leaves out its end pixel, a
// rectangle leaves out its right and bottom edges, pens may exclusive-or,
// text is unantialiased and anchored at the top left of its cell, and colours
// are 0x00BBGGRR. The canvas keeps its state between calls: pen position, pen,
// brush, font and clip rectangle.
//
// Drawing needs a painter only for text and wide pens; one-pixel lines,
// pixels, fills, rectangles, polygons and blits are written straight into the
// scan lines. The painter, once opened, stays open across calls, because a
// painter per call costs more than most calls themselves. It is ended by
// flush() and by a change of image; the owner of the image ends it before
// replacing or resizing the image, which would pull the memory from under it.
namespace ui {

class CanvasError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Canvas {
public:
    // What Pixel answers outside the image or the clip rectangle.
    static constexpr TColor invalidPixel{0xFFFFFFFFu};

    Canvas();
    // The canvas draws on target, which must be Format_RGB32 and outlive the
    // canvas (or be detached first with setHandle(nullptr)).
    explicit Canvas(QImage& target);
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The objects selected for drawing; a change takes effect at the next call.
    ui::Pen Pen;
    ui::Brush Brush;
    ui::Font Font;
    // Raised after each drawing call.
    std::function<void()> OnChange;

    // The image drawn on; a canvas without one makes it through CreateHandle.
    QImage* Handle();
    bool HandleAllocated() const { return target_ != nullptr; }
    // Ends drawing on the current image and draws on target from now on, from
    // pen position (0, 0) with no clip rectangle. nullptr leaves it without one.
    void setHandle(QImage* target);
    // Ends the open painter, so that the image may be copied, read or resized.
    void flush();

    QPoint PenPos() const { return penPos_; }
    void SetPenPos(QPoint position) { penPos_ = position; }

    // Drawing is limited to the clip rectangle (within the image). ClipRect
    // answers the image's rectangle when none is set, an empty one without image.
    Rect ClipRect() const;
    void SetClipRect(const Rect& clip);
    void ResetClipRect();

    void MoveTo(int x, int y);
    // Draws from the pen position to (x, y) without that last pixel, and moves
    // the pen position there.
    void LineTo(int x, int y);
    // Lines through the points, the last point left out; the pen position stays.
    void Polyline(std::span<const QPoint> points);
    // The closed outline with the pen, the interior (even-odd) with the brush.
    void Polygon(std::span<const QPoint> points);
    // Covers left..right-1 by top..bottom-1: the frame with the pen, the inside
    // with the brush.
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const Rect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    // The ellipse inscribed in left..right-1 by top..bottom-1: the outline with the pen,
    // the inside with the brush.
    void Ellipse(int left, int top, int right, int bottom);
    // The rectangle with the brush's colour (nothing with a clear brush); the pen
    // mode does not apply.
    void FillRect(const Rect& rect);

    TColor Pixel(int x, int y);
    void SetPixel(int x, int y, TColor color);
    // count pixels from (x, y), each (dx, dy) on from the last, as SetPixel sets each: a
    // dotted line of a grid at the cost of one clip and one change for the run.
    void SetPixels(int x, int y, int dx, int dy, int count, TColor color);

    // The text with its cell's top left at (x, y), in the font's colour; a solid
    // brush fills the cell first. The pen position moves to the cell's top right.
    void TextOut(int x, int y, const QString& text);
    int TextWidth(const QString& text);
    int TextHeight(const QString& text);

    // Copies a picture at its own size, or scaled (nearest pixel) into rect.
    void Draw(int x, int y, const QImage& graphic);
    void StretchDraw(const Rect& rect, const QImage& graphic);
    // Copies the source rectangle of another canvas (or of this one) into dest,
    // scaled to nearest pixel when the sizes differ.
    void CopyRect(const Rect& dest, Canvas& source, const Rect& sourceRect);

    // The pixel work of the block transfers (blit.h), within the clip rectangle.
    void blitFrom(int x, int y, int width, int height, const QImage& source, int xSrc, int ySrc);
    void fillWith(const Rect& rect, TColor color);
    void invert(const Rect& rect);

protected:
    // Makes the image for a canvas that has none; the base class has nothing to
    // draw on and throws.
    virtual void CreateHandle();
    // Called whenever the image is about to be drawn on or read, with whether the
    // drawing to come covers all of it with opaque pixels, so that what it holds now
    // does not matter. A canvas whose image may be out of date puts it right here.
    virtual void prepareImage(bool /*coversWhole*/) {}

private:
    enum class PainterUse { None, Outline, Shape, Text };

    // The open painter set up for a kind of drawing; nullptr when nothing of
    // the image may be drawn on.
    QPainter* openPainter();
    QPainter* painterForOutline();
    QPainter* painterForShape();
    QPainter* painterForText();
    void applyClip(QPainter& painter);
    const QFont& qFont();
    // The metrics of qFont, made once per face rather than once per text.
    const QFontMetrics& metrics();
    // text shaped in the current face. The last text shaped is kept: a label measures the text
    // it then draws, and a readout repaints the caption it already shows.
    const ShapedText& shaped(const QString& text);
    // The pixels drawing may touch: the clip rectangle within the image.
    Rect drawableRect();
    // One-pixel pens are drawn by our own rasterizer, wider ones by the painter.
    bool penIsHairline() const { return Pen.Width <= 1; }
    HairlineRasterizer hairline();
    void drawPolyline(std::span<const QPoint> points, bool closed);
    // A drawing about to write every pixel in written (within the clip) with pixels that
    // do not depend on the image's: prepareImage learns when that is all of the image.
    void announceWrite(const Rect& written);
    void changed();

    QImage* target_ = nullptr;
    QPainter painter_;
    PainterUse painterUse_ = PainterUse::None;
    std::optional<ui::Pen> painterPen_;
    std::optional<ui::Brush> painterBrush_;
    QPoint penPos_;
    std::optional<Rect> clip_;
    std::optional<ui::Font> qFontOf_;
    QFont qFont_;
    std::optional<QFontMetrics> metrics_;
    std::optional<FaceGlyphs> faceGlyphs_;
    ShapedText shaped_;
};

} // namespace ui
