#pragma once

#include "platform/ui/brush.h"
#include "platform/ui/control.h"
#include "platform/ui/pen.h"

// A rectangle or a circle drawn with a pen and a brush. The parent shows outside the
// shape, and inside it while the brush is clear.
namespace ui {

enum ShapeType { stRectangle, stCircle };

class Shape : public GraphicControl {
public:
    explicit Shape(Component* owner);

    ShapeType Type() const { return type_; }
    void SetType(ShapeType type);
    const ui::Brush& Brush() const { return brush_; }
    void SetBrush(const ui::Brush& brush);
    void SetBrushColor(TColor color);
    const ui::Pen& Pen() const { return pen_; }
    void SetPen(const ui::Pen& pen);
    void SetPenColor(TColor color);

    void SetBounds(int left, int top, int width, int height) override;
    void Paint() override;

private:
    // Where the shape lies in the control: the pen's width inside the edges, a circle
    // centred in the largest square that fits.
    QRect outline() const;
    void updateMask();

    ShapeType type_ = stRectangle;
    ui::Brush brush_;
    ui::Pen pen_;
};

} // namespace ui
