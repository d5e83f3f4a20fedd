#include "platform/ui/shape.h"

#include "platform/ui/outline_mask.h"

#include <algorithm>

namespace ui {

Shape::Shape(Component* owner) : GraphicControl(owner) {
    SetParentColor(true);
    SetBounds(0, 0, 65, 65);
}

void Shape::SetType(ShapeType type) {
    type_ = type;
    updateMask();
    Invalidate();
}

void Shape::SetBrush(const ui::Brush& brush) {
    brush_ = brush;
    updateMask();
    Invalidate();
}

void Shape::SetBrushColor(TColor color) {
    ui::Brush brush = brush_;
    brush.Color = color;
    SetBrush(brush);
}

void Shape::SetPen(const ui::Pen& pen) {
    pen_ = pen;
    updateMask();
    Invalidate();
}

void Shape::SetPenColor(TColor color) {
    ui::Pen pen = pen_;
    pen.Color = color;
    SetPen(pen);
}

void Shape::SetBounds(int left, int top, int width, int height) {
    GraphicControl::SetBounds(left, top, width, height);
    updateMask();
}

QRect Shape::outline() const {
    const int penWidth = pen_.Width;
    int x = penWidth / 2;
    int y = x;
    int width = Width() - penWidth + 1;
    int height = Height() - penWidth + 1;
    if (penWidth == 0) {
        --width;
        --height;
    }
    if (type_ == stCircle) {
        const int side = std::min(width, height);
        x += (width - side) / 2;
        y += (height - side) / 2;
        width = height = side;
    }
    return QRect(x, y, std::max(width, 0), std::max(height, 0));
}

void Shape::updateMask() {
    const int penWidth = std::max(pen_.Width, 1);
    const int half = penWidth / 2;
    const QRect area = outline().adjusted(-half, -half, half, half);
    // Kept within the control: Qt takes the mask of an opaque control as what it hides
    // of the controls under it, and must not hide what lies beside it.
    const QRegion bounds(0, 0, Width(), Height());
    if (type_ == stRectangle) {
        setShownPart(bounds &
                     (brush_.Style == bsClear ? frameRegion(area, penWidth) : QRegion(area)));
        return;
    }
    // A region's ellipse and a painter's ellipse differ by a pixel here and there: the
    // mask keeps a pixel more on either side of the outline.
    QRegion shown(area.adjusted(-1, -1, 1, 1), QRegion::Ellipse);
    if (brush_.Style == bsClear) {
        const int ring = penWidth + 1;
        shown -= QRegion(area.adjusted(ring, ring, -ring, -ring), QRegion::Ellipse);
    }
    setShownPart(bounds & shown);
}

void Shape::Paint() {
    ui::Canvas& canvas = Canvas();
    canvas.Brush = ui::Brush{Color(), bsSolid};
    canvas.FillRect({0, 0, Width(), Height()});
    canvas.Pen = pen_;
    canvas.Brush = brush_;
    const QRect area = outline();
    const int right = area.x() + area.width();
    const int bottom = area.y() + area.height();
    if (type_ == stCircle) {
        canvas.Ellipse(area.x(), area.y(), right, bottom);
    } else {
        canvas.Rectangle(area.x(), area.y(), right, bottom);
    }
}

} // namespace ui
