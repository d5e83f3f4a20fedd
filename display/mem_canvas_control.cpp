/*
 * Routes each control kind's paint bracket and flash to a memory canvas the control owns, and
 * replaces that canvas whenever the control's width or height changes. The templates are
 * instantiated here for both control kinds.
 */
#include "display/mem_canvas_control.h"

namespace display {

template <typename Base>
MemCanvasControl<Base>::MemCanvasControl(ui::Component* owner)
    : Base(owner), FCanvas(std::make_unique<TMemCanvas>(this)) {}

template <typename Base>
MemCanvasControl<Base>::~MemCanvasControl() = default;

template <typename Base>
void MemCanvasControl<Base>::SetBounds(int left, int top, int width, int height) {
    // Only a width or height change replaces the canvas; the old one and its picture are dropped.
    // The new canvas makes its picture when drawing first needs it, so the picture takes the size
    // that Base::SetBounds sets next.
    if (width != this->Width() || height != this->Height()) {
        FCanvas = std::make_unique<TMemCanvas>(this);
    }
    Base::SetBounds(left, top, width, height);
}

template <typename Base>
void MemCanvasControl<Base>::FlashPaint() {
    FCanvas->Flash();
}

template <typename Base>
void MemCanvasControl<Base>::BeginPaint() {
    FCanvas->BeginDraw();
}

template <typename Base>
void MemCanvasControl<Base>::EndPaint() {
    FCanvas->EndDraw();
}

template <typename Base>
void MemCanvasControl<Base>::UpToDate() {
    this->Repaint();
}

template class MemCanvasControl<ui::GraphicControl>;
template class MemCanvasControl<ui::WinControl>;

} // namespace display
