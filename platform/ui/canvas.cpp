/*
 * Implements Canvas over a target RGB32 image. Each drawing call first reaches the image through
 * Handle or drawableRect, which creates it if needed, calls prepareImage and limits work to the
 * clip. One-pixel pens, fills, pixels and blits write scan lines directly. Wide pens, ellipses and
 * text go through one long-lived QPainter, whose pen, brush and composition are set again only
 * when the kind of drawing or the selected objects change. Font-derived objects (QFont, metrics,
 * glyphs, last shaped text) are rebuilt only when Font changes. Every drawing call ends with
 * changed(), which raises OnChange.
 */
#include "platform/ui/canvas.h"

#include "platform/ui/blit.h"
#include "platform/ui/polygon_fill.h"
#include "platform/ui/raster.h"

#include <QFontMetrics>
#include <utility>

namespace ui {

namespace {

QPen toQPen(const Pen& pen) {
    if (pen.Style == psClear) {
        return QPen(Qt::NoPen);
    }
    // Only wide pens reach the painter, and they draw solid whatever their style,
    // as on the original platform.
    QPen result(toQColor(pen.Color), pen.Width);
    result.setCapStyle(Qt::FlatCap);
    result.setJoinStyle(Qt::MiterJoin);
    return result;
}

// pmCopy, and any mode not listed, draws normally with SourceOver.
QPainter::CompositionMode compositionOf(PenMode mode) {
    switch (mode) {
    case pmXor:
        return QPainter::RasterOp_SourceXorDestination;
    case pmNot:
        return QPainter::RasterOp_NotDestination;
    case pmNotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    case pmCopy:
        break;
    }
    return QPainter::CompositionMode_SourceOver;
}

} // namespace

Canvas::Canvas() = default;

Canvas::Canvas(QImage& target) {
    setHandle(&target);
}

Canvas::~Canvas() {
    flush();
}

// The image is made on first use. prepareImage(false) follows because callers may read what it
// holds.
QImage* Canvas::Handle() {
    if (target_ == nullptr) {
        CreateHandle();
    }
    if (target_ == nullptr) {
        throw CanvasError("Canvas does not allow drawing");
    }
    prepareImage(false);
    return target_;
}

void Canvas::CreateHandle() {
    throw CanvasError("Canvas does not allow drawing");
}

void Canvas::setHandle(QImage* target) {
    // A null QImage passes the format check, as does a null pointer.
    if (target != nullptr && !target->isNull() && target->format() != QImage::Format_RGB32) {
        throw CanvasError("Canvas needs an RGB32 image");
    }
    // The painter is ended before switching, so it never stays bound to the previous image.
    flush();
    target_ = target;
    penPos_ = QPoint();
    clip_.reset();
}

// Clearing the cached pen, brush and use forces the next painterFor call to set the painter up
// again.
void Canvas::flush() {
    if (painter_.isActive()) {
        painter_.end();
    }
    painterUse_ = PainterUse::None;
    painterPen_.reset();
    painterBrush_.reset();
}

Rect Canvas::ClipRect() const {
    if (target_ == nullptr) {
        return {};
    }
    const Rect bounds{0, 0, target_->width(), target_->height()};
    // A clip reaching past the image is cut to it: clip (-5, -5, 20, 20) on a 10 by 10 image gives
    // (0, 0, 10, 10).
    return clip_ ? clip_->intersected(bounds) : bounds;
}

void Canvas::SetClipRect(const Rect& clip) {
    clip_ = clip;
    // An open painter takes the new clip now; otherwise openPainter applies it when it begins.
    if (painter_.isActive()) {
        applyClip(painter_);
    }
}

void Canvas::ResetClipRect() {
    clip_.reset();
    if (painter_.isActive()) {
        applyClip(painter_);
    }
}

Rect Canvas::drawableRect() {
    // Called for its effects: it creates the image if needed, calls prepareImage, and throws
    // without an image.
    Handle();
    return ClipRect();
}

QPainter* Canvas::openPainter() {
    // Nothing to draw on inside the clip, so no painter is begun at all.
    if (drawableRect().isEmpty()) {
        return nullptr;
    }
    if (!painter_.isActive()) {
        painter_.begin(Handle());
        // Antialiasing is off everywhere, so shapes and text land on whole pixels like the direct
        // scan-line drawing.
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setRenderHint(QPainter::TextAntialiasing, false);
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
        applyClip(painter_);
        // A freshly begun painter has default state, so the cache must not claim any setup.
        painterUse_ = PainterUse::None;
        painterPen_.reset();
        painterBrush_.reset();
    }
    return &painter_;
}

void Canvas::applyClip(QPainter& painter) {
    if (clip_) {
        painter.setClipRect(clip_->toQRect());
    } else {
        painter.setClipping(false);
    }
}

QPainter* Canvas::painterForOutline() {
    QPainter* painter = openPainter();
    if (painter == nullptr) {
        return nullptr;
    }
    // The painter is reconfigured only when the kind of drawing or the pen differs from the last
    // setup, so repeated lines with the same pen change nothing.
    if (painterUse_ != PainterUse::Outline || painterPen_ != Pen) {
        painter->setPen(toQPen(Pen));
        painter->setBrush(Qt::NoBrush);
        painter->setCompositionMode(compositionOf(Pen.Mode));
        painterUse_ = PainterUse::Outline;
        painterPen_ = Pen;
    }
    return painter;
}

QPainter* Canvas::painterForShape() {
    QPainter* painter = openPainter();
    if (painter == nullptr) {
        return nullptr;
    }
    // Shapes also depend on the brush, so a brush change alone reconfigures too.
    if (painterUse_ != PainterUse::Shape || painterPen_ != Pen || painterBrush_ != Brush) {
        painter->setPen(toQPen(Pen));
        if (Brush.Style == bsSolid) {
            painter->setBrush(toQColor(Brush.Color));
        } else {
            painter->setBrush(Qt::NoBrush);
        }
        painter->setCompositionMode(compositionOf(Pen.Mode));
        painterUse_ = PainterUse::Shape;
        painterPen_ = Pen;
        painterBrush_ = Brush;
    }
    return painter;
}

QPainter* Canvas::painterForText() {
    QPainter* painter = openPainter();
    if (painter == nullptr) {
        return nullptr;
    }
    // Pen and brush caches are cleared because text puts its own pen on the painter; the next
    // outline or shape must set its pen again.
    if (painterUse_ != PainterUse::Text) {
        painter->setBrush(Qt::NoBrush);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painterUse_ = PainterUse::Text;
        painterPen_.reset();
        painterBrush_.reset();
    }
    // Set on every call: the font colour and face are not part of the use cache.
    painter->setPen(toQColor(Font.Color));
    painter->setFont(qFont());
    return painter;
}

const QFont& Canvas::qFont() {
    // A font change rebuilds the metrics and glyphs and empties the shaped-text cache, which was
    // shaped in the old face.
    if (qFontOf_ != Font) {
        qFont_ = toQFont(Font);
        qFontOf_ = Font;
        metrics_.emplace(qFont_);
        faceGlyphs_.emplace(qFont_);
        shaped_.clear();
    }
    return qFont_;
}

const QFontMetrics& Canvas::metrics() {
    qFont();
    return *metrics_;
}

const ShapedText& Canvas::shaped(const QString& text) {
    qFont();
    // Holds one text only: shaping a different text replaces the kept one.
    if (!shaped_.holds(text)) {
        shaped_.shape(text, *faceGlyphs_, *metrics_);
    }
    return shaped_;
}

void Canvas::changed() {
    if (OnChange) {
        OnChange();
    }
}

void Canvas::MoveTo(int x, int y) {
    penPos_ = QPoint(x, y);
}

HairlineRasterizer Canvas::hairline() {
    const Rect clip = drawableRect();
    // A solid brush fills the gaps of styled lines, as the opaque background
    // mode of the original platform does.
    const std::optional<TColor> gap =
        Brush.Style == bsSolid ? std::optional<TColor>(Brush.Color) : std::nullopt;
    return HairlineRasterizer(*target_, clip, Pen.Color, Pen.Mode, penPattern(Pen.Style), gap);
}

void Canvas::LineTo(int x, int y) {
    const QPoint from = penPos_;
    const QPoint to(x, y);
    // Called even with a clear pen, so the image exists and the pen position and change notice
    // behave the same either way.
    Handle();
    if (Pen.Style != psClear) {
        if (penIsHairline()) {
            hairline().line(from, to);
        } else if (QPainter* painter = painterForOutline()) {
            painter->drawLine(from, to);
        }
    }
    penPos_ = to;
    changed();
}

void Canvas::drawPolyline(std::span<const QPoint> points, bool closed) {
    // Fewer than two points make no segment.
    if (Pen.Style == psClear || points.size() < 2) {
        return;
    }
    if (!penIsHairline()) {
        if (QPainter* painter = painterForOutline()) {
            if (closed) {
                painter->drawPolygon(points.data(), int(points.size()));
            } else {
                painter->drawPolyline(points.data(), int(points.size()));
            }
        }
        return;
    }
    HairlineRasterizer rasterizer = hairline();
    for (size_t i = 1; i < points.size(); ++i) {
        rasterizer.line(points[i - 1], points[i]);
    }
    // The closing segment runs from the last point back to the first. Each segment leaves out its
    // end pixel, so the first point is drawn only by the first segment.
    if (closed) {
        rasterizer.line(points.back(), points.front());
    }
}

void Canvas::Polyline(std::span<const QPoint> points) {
    Handle();
    drawPolyline(points, false);
    changed();
}

void Canvas::Polygon(std::span<const QPoint> points) {
    Handle();
    // An empty polygon returns without raising OnChange.
    if (points.empty()) {
        return;
    }
    if (!penIsHairline() && Pen.Style != psClear) {
        if (QPainter* painter = painterForShape()) {
            painter->drawPolygon(points.data(), int(points.size()), Qt::OddEvenFill);
        }
        changed();
        return;
    }
    // The interior is filled before the outline, so the outline lies on top of the fill.
    if (Brush.Style == bsSolid) {
        const Rect clip = drawableRect();
        fillPolygon(*target_, clip, points, Brush.Color, Pen.Mode);
    }
    drawPolyline(points, true);
    changed();
}

void Canvas::Ellipse(int left, int top, int right, int bottom) {
    Handle();
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    // Drawn by the painter whatever the pen width. Both extents must be at least 2: Ellipse(0, 0,
    // 10, 6) asks Qt for 9 by 5, which covers columns 0 to 9 and rows 0 to 5.
    if (right - left > 1 && bottom - top > 1) {
        if (QPainter* painter = painterForShape()) {
            // Like a rectangle, Qt's outline covers one pixel more than its size.
            painter->drawEllipse(left, top, right - left - 1, bottom - top - 1);
        }
    }
    changed();
}

void Canvas::Rectangle(int left, int top, int right, int bottom) {
    Handle();
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    // Zero width or height draws nothing but still raises OnChange.
    if (right == left || bottom == top) {
        changed();
        return;
    }
    if (!penIsHairline() && Pen.Style != psClear) {
        // Qt covers one pixel more than its width and height with the pen.
        if (QPainter* painter = painterForShape()) {
            painter->drawRect(left, top, right - left - 1, bottom - top - 1);
        }
        changed();
        return;
    }
    const Rect clip = drawableRect();
    if (Pen.Style == psClear) {
        // Without a pen the original platform fills one pixel less each way.
        if (Brush.Style == bsSolid) {
            mixPixels(*target_, Rect{left, top, right - 1, bottom - 1}.intersected(clip),
                      Brush.Color, Pen.Mode);
        }
    } else if (right - left <= 2 || bottom - top <= 2) {
        // All frame, no inside.
        mixPixels(*target_, Rect{left, top, right, bottom}.intersected(clip), Pen.Color, Pen.Mode);
    } else {
        if (Brush.Style == bsSolid) {
            mixPixels(*target_, Rect{left + 1, top + 1, right - 1, bottom - 1}.intersected(clip),
                      Brush.Color, Pen.Mode);
        }
        // For Rectangle(0, 0, 4, 3) the corners are (0, 0), (3, 0), (3, 2) and (0, 2). The closed
        // outline reaches each of them, because each corner is the start of one segment.
        const QPoint corners[] = {
            {left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
        drawPolyline(corners, true);
    }
    changed();
}

void Canvas::FillRect(const Rect& rect) {
    if (Brush.Style == bsSolid) {
        fillWith(rect, Brush.Color);
    } else {
        // A clear brush draws nothing, but the image is still prepared and OnChange is still
        // raised.
        Handle();
        changed();
    }
}

void Canvas::announceWrite(const Rect& written) {
    if (target_ == nullptr) {
        return;
    }
    const Rect whole{0, 0, target_->width(), target_->height()};
    // prepareImage(true) is called only when the write, cut to the clip and the image, is all of
    // the image. FillRect(0, 0, 100, 50) on a 100 by 50 image with no clip qualifies; with clip
    // (0, 0, 50, 50) it does not.
    if (written.intersected(ClipRect()).intersected(whole) == whole) {
        prepareImage(true);
    }
}

void Canvas::fillWith(const Rect& rect, TColor color) {
    announceWrite(rect);
    const Rect area = rect.intersected(drawableRect());
    if (!area.isEmpty()) {
        fillPixels(*target_, area, pixelOf(color));
    }
    changed();
}

void Canvas::invert(const Rect& rect) {
    const Rect area = rect.intersected(drawableRect());
    if (!area.isEmpty()) {
        invertPixels(*target_, area);
    }
    changed();
}

TColor Canvas::Pixel(int x, int y) {
    // Points outside the clip answer invalidPixel, just as points outside the image do.
    if (!drawableRect().contains(x, y)) {
        return invalidPixel;
    }
    const auto* scan = reinterpret_cast<const uint32_t*>(target_->constScanLine(y));
    return fromQRgb(scan[x]);
}

void Canvas::SetPixel(int x, int y, TColor color) {
    if (drawableRect().contains(x, y)) {
        reinterpret_cast<uint32_t*>(target_->scanLine(y))[x] = pixelOf(color);
    }
    changed();
}

// Walks count points from (x, y), testing each against one clip. x = 0, y = 5, dx = 2, dy = 0,
// count = 4 sets (0, 5), (2, 5), (4, 5) and (6, 5).
void Canvas::SetPixels(int x, int y, int dx, int dy, int count, TColor color) {
    const Rect clip = drawableRect();
    if (!clip.isEmpty()) {
        const uint32_t pixel = pixelOf(color);
        uchar* const bits = target_->bits();
        const qsizetype stride = target_->bytesPerLine();
        for (int i = 0; i < count; ++i, x += dx, y += dy) {
            if (clip.contains(x, y)) {
                reinterpret_cast<uint32_t*>(bits + y * stride)[x] = pixel;
            }
        }
    }
    changed();
}

void Canvas::TextOut(int x, int y, const QString& text) {
    Handle();
    const ShapedText& shapedText = shaped(text);
    const int width = shapedText.advance();
    const QFontMetrics& metrics = this->metrics();
    // The cell is the text's advance by one line height. Empty text has no advance, so nothing is
    // filled.
    if (Brush.Style == bsSolid) {
        const Rect cell{x, y, x + width, y + metrics.height()};
        const Rect area = cell.intersected(drawableRect());
        if (!area.isEmpty()) {
            fillPixels(*target_, area, pixelOf(Brush.Color));
        }
    }
    if (QPainter* painter = text.isEmpty() ? nullptr : painterForText()) {
        // Text is drawn at its baseline, so the cell's top y is moved down by the ascent.
        shapedText.draw(*painter, QPoint(x, y + metrics.ascent()));
    }
    penPos_ = QPoint(x + width, y);
    changed();
}

int Canvas::TextWidth(const QString& text) {
    return shaped(text).advance();
}

// The cell's height, whatever the text: one line of one font.
int Canvas::TextHeight(const QString& /*text*/) {
    return metrics().height();
}

void Canvas::blitFrom(int x, int y, int width, int height, const QImage& source, int xSrc,
                      int ySrc) {
    // Where the whole source image would land in this image. With x = 10, xSrc = 5 and a source 20
    // wide, it spans 5 to 25. Only the part of the destination it covers is announced as written.
    const Rect sourceAt{x - xSrc, y - ySrc, x - xSrc + source.width(), y - ySrc + source.height()};
    announceWrite(Rect{x, y, x + width, y + height}.intersected(sourceAt));
    const Rect clip = drawableRect();
    copyPixels(*target_, clip, x, y, width, height, source, xSrc, ySrc);
    changed();
}

void Canvas::Draw(int x, int y, const QImage& graphic) {
    blitFrom(x, y, graphic.width(), graphic.height(), graphic, 0, 0);
}

// Not announced: a stretch is never treated as covering the whole image.
void Canvas::StretchDraw(const Rect& rect, const QImage& graphic) {
    const Rect clip = drawableRect();
    stretchPixels(*target_, clip, rect, graphic, {0, 0, graphic.width(), graphic.height()});
    changed();
}

void Canvas::CopyRect(const Rect& dest, Canvas& source, const Rect& sourceRect) {
    // The source's Handle prepares that canvas's image before it is read.
    const QImage& src = *source.Handle();
    // Equal sizes copy pixel for pixel through blitFrom, which also announces the write; different
    // sizes are scaled.
    if (dest.Width() == sourceRect.Width() && dest.Height() == sourceRect.Height()) {
        blitFrom(dest.Left, dest.Top, dest.Width(), dest.Height(), src, sourceRect.Left,
                 sourceRect.Top);
        return;
    }
    const Rect clip = drawableRect();
    stretchPixels(*target_, clip, dest, src, sourceRect);
    changed();
}

} // namespace ui
