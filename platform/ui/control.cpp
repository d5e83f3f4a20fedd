#include "platform/ui/control.h"

#include "platform/ui/exception_guard.h"
#include "platform/ui/paint_bracket.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>

namespace ui {

namespace {

QPointer<Control> captured;

} // namespace

Control::Control(Component* owner, Kind kind) : QWidget(nullptr), Component(owner), kind_(kind) {
    setMouseTracking(true);
    // The class library's control under the pointer takes the click whether it handles
    // it or not; Qt would pass an unhandled press on to the parent.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::NoFocus);
}

Control::~Control() {
    if (captured == this) {
        ReleaseCapture();
    }
}

Control* Control::Parent() const {
    return dynamic_cast<Control*>(parentWidget());
}

void Control::SetParent(Control* parent) {
    if (parent == Parent()) {
        return;
    }
    QWidget::setParent(parent);
    applyOpaquePaint();
    applyGeometry();
    adoptParentLooks();
    applyVisibility();
}

void Control::SetBounds(int left, int top, int width, int height) {
    storeBounds(left, top, width, height);
    applyGeometry();
}

void Control::storeBounds(int left, int top, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const bool resized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (resized) {
        paintSurface_.setSize(width, height);
        surfaceValid_ = false;
    }
}

void Control::applyGeometry() {
    setGeometry(left_, top_, width_, height_);
}

void Control::Loaded() {
    loaded_ = true;
}

void Control::SetVisible(bool visible) {
    // As a window that shows again: what changed while it was hidden is painted then.
    if (visible && !visible_) {
        surfaceValid_ = false;
    }
    visible_ = visible;
    applyVisibility();
}

void Control::applyOpaquePaint() {
    setAttribute(Qt::WA_OpaquePaintEvent, paintsItself());
}

void Control::applyVisibility() {
    // A control shows only on a parent; without one it would become a window of its own.
    QWidget::setVisible(visible_ && parentWidget() != nullptr);
}

void Control::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    QWidget::setEnabled(enabled);
    // A disabled control passes its clicks on to its parent, as in the class library.
    setAttribute(Qt::WA_NoMousePropagation, enabled);
    EnabledChanged();
}

void Control::SetColor(TColor color) {
    parentColor_ = false;
    if (color == color_) {
        return;
    }
    color_ = color;
    ColorChanged();
    passLooksToChildren(&Control::parentColor_);
}

void Control::SetParentColor(bool parentColor) {
    parentColor_ = parentColor;
    adoptParentLooks();
}

void Control::SetFont(const ui::Font& font) {
    parentFont_ = false;
    if (font == font_) {
        return;
    }
    font_ = font;
    FontChanged();
    passLooksToChildren(&Control::parentFont_);
}

void Control::passLooksToChildren(bool Control::*followsParent) {
    for (QObject* child : children()) {
        if (auto* control = dynamic_cast<Control*>(child); control && control->*followsParent) {
            control->adoptParentLooks();
        }
    }
}

void Control::SetParentFont(bool parentFont) {
    parentFont_ = parentFont;
    adoptParentLooks();
}

void Control::adoptParentLooks() {
    const Control* parent = Parent();
    if (parent == nullptr) {
        return;
    }
    if (parentFont_ && parent->font_ != font_) {
        SetFont(parent->font_);
        parentFont_ = true;
    }
    if (parentColor_ && parent->color_ != color_) {
        SetColor(parent->color_);
        parentColor_ = true;
    }
}

void Control::SetText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    TextChanged();
}

void Control::SetHint(const QString& hint) {
    hint_ = hint;
    applyHint();
}

void Control::SetShowHint(bool showHint) {
    showHint_ = showHint;
    applyHint();
}

void Control::applyHint() {
    QString shown = hint_.section(QLatin1Char('|'), 0, 0);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setToolTip(showHint_ ? shown : QString());
}

void Control::Paint() {}

ui::Canvas& Control::Canvas() {
    return paintSurface_.pictureCanvas();
}

void Control::Invalidate() {
    surfaceValid_ = false;
    update();
}

void Control::Repaint() {
    if (!loaded_) {
        Invalidate();
        return;
    }
    if (!hasArea()) {
        return;
    }
    PaintBracketed();
}

void Control::BeginPaint() {
    paintSurface_.beginBracket();
}

void Control::EndPaint() {
    if (paintSurface_.endBracket()) {
        Flash();
    }
}

void Control::PaintBracketed() {
    paintBracketed([this] { BeginPaint(); }, [this] { Paint(); }, [this] { EndPaint(); });
}

void Control::Flash() {
    if (GetDeviceContext() == nullptr) {
        return;
    }
    surfaceReleased(paintSurface_.copyPictureToSurface());
}

void Control::CopyToSurface(const QImage& picture) {
    if (GetDeviceContext() == nullptr) {
        return;
    }
    surfaceReleased(paintSurface_.copyToSurface(picture));
}

bool Control::ExchangeWithSurface(QImage& picture) {
    if (GetDeviceContext() == nullptr) {
        return false;
    }
    const QRect changed = paintSurface_.exchangeWithSurface(picture);
    if (changed.isEmpty()) {
        return false;
    }
    surfaceReleased(changed);
    return true;
}

void Control::ReturnPicture(bool withPixels) {
    paintSurface_.returnPicture(withPixels);
}

void Control::WMPaint(ui::Canvas* dc) {
    if ((dc == nullptr && !IsWindowed()) || !hasArea()) {
        return;
    }
    PaintBracketed();
}

ui::Canvas* Control::GetDeviceContext() {
    return paintSurface_.surfaceCanvas();
}

void Control::ReleaseDeviceContext() {
    paintSurface_.flushSurface();
    surfaceReleased(rect());
}

void Control::surfaceReleased(const QRect& changed) {
    surfaceValid_ = true;
    // Inside the paint event the region being painted goes to the screen right after.
    if (changed.isEmpty() || (inPaintEvent_ && paintRegion_.contains(changed))) {
        return;
    }
    update(changed);
}

void Control::paintEvent(QPaintEvent* event) {
    if (!paintsItself() || !hasArea()) {
        return;
    }
    inPaintEvent_ = true;
    paintRegion_ = event->region();
    if (!surfaceValid_) {
        try {
            WMPaint(GetDeviceContext());
        } catch (...) {
            handleExceptionLater(std::current_exception());
        }
        // A paint that failed shows what the surface holds rather than trying again at
        // every paint event.
        surfaceValid_ = true;
    }
    inPaintEvent_ = false;
    if (Surface().isNull()) {
        return;
    }
    // Only what Qt asks for: the parts that changed, less what opaque children cover. Qt
    // copies through a clip of many rectangles span by span and hands a run of about a
    // hundred rows to its worker threads, which costs more than the copy; a part at a time,
    // in strips of fewer rows, the copy stays on this thread.
    QPainter painter(this);
    constexpr int kRowsAtOnce = 64;
    for (const QRect& part : event->region()) {
        for (int top = part.top(); top <= part.bottom(); top += kRowsAtOnce) {
            const QRect strip(part.left(), top, part.width(),
                              std::min(kRowsAtOnce, part.bottom() + 1 - top));
            painter.drawImage(strip.topLeft(), Surface(), strip);
        }
    }
}

bool Control::MouseCapture() const {
    return captured == this;
}

void Control::SetMouseCapture(bool capture) {
    if (capture) {
        SetCaptureControl(this);
    } else if (captured == this) {
        ReleaseCapture();
    }
}

void Control::press(QMouseEvent* event, ShiftState extra) {
    const MouseButton button = mouseButtonOf(event->button());
    const ShiftState shift = shiftStateOf(event->modifiers(), event->buttons()) | extra;
    const QPoint at = event->position().toPoint();
    if ((style_ & csCaptureMouse) != 0) {
        captured = this; // Qt's own grab during a press already routes the mouse here
    }
    if ((extra & ssDouble) != 0) {
        DblClick();
    } else if (button == mbLeft && (style_ & csClickEvents) != 0) {
        clicked_ = true;
    }
    MouseDown(button, shift, at.x(), at.y());
}

void Control::mousePressEvent(QMouseEvent* event) {
    event->accept();
    guarded([&] { press(event, 0); });
}

void Control::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    // Without double clicks the second press is a press like the first.
    const bool doubleClick = (style_ & csDoubleClicks) != 0 && event->button() == Qt::LeftButton;
    guarded([&] { press(event, doubleClick ? ssDouble : 0); });
}

void Control::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    guarded([&] {
        const MouseButton button = mouseButtonOf(event->button());
        const QPoint at = event->position().toPoint();
        if ((style_ & csCaptureMouse) != 0 && captured == this) {
            captured = nullptr;
        }
        if (button == mbLeft && clicked_) {
            clicked_ = false;
            if (rect().contains(at)) {
                Click();
            }
        }
        MouseUp(button, shiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y());
    });
}

void Control::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    guarded([&] {
        const QPoint at = event->position().toPoint();
        MouseMove(shiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y());
    });
}

void Control::enterEvent(QEnterEvent*) {
    guarded([&] { MouseEnter(); });
}

void Control::leaveEvent(QEvent*) {
    guarded([&] { MouseLeave(); });
}

void Control::wheelEvent(QWheelEvent* event) {
    bool handled = false;
    guarded([&] {
        handled = DoMouseWheel(shiftStateOf(event->modifiers(), event->buttons()),
                               event->angleDelta().y(), event->globalPosition().toPoint());
    });
    QWidget* parent = parentWidget();
    if (!handled && parent != nullptr && !isWindow()) {
        // A wheel no one here wants goes on to the parent, as in the class library; Qt
        // would stop it here, since clicks must not go on.
        QWheelEvent forwarded(mapToParent(event->position()), event->globalPosition(),
                              event->pixelDelta(), event->angleDelta(), event->buttons(),
                              event->modifiers(), event->phase(), event->inverted());
        QCoreApplication::sendEvent(parent, &forwarded);
        handled = forwarded.isAccepted();
    }
    event->setAccepted(handled);
}

void Control::contextMenuEvent(QContextMenuEvent* event) {
    bool handled = false;
    guarded([&] {
        if (OnContextPopup) {
            OnContextPopup(this, event->pos(), handled);
        }
        if (!handled && popupMenu_ != nullptr) {
            popupMenu_->popup(event->globalPos());
            handled = true;
        }
    });
    event->setAccepted(handled);
}

void Control::MouseDown(MouseButton button, ShiftState shift, int x, int y) {
    if (OnMouseDown) {
        OnMouseDown(this, button, shift, x, y);
    }
}

void Control::MouseUp(MouseButton button, ShiftState shift, int x, int y) {
    if (OnMouseUp) {
        OnMouseUp(this, button, shift, x, y);
    }
}

void Control::MouseMove(ShiftState shift, int x, int y) {
    if (OnMouseMove) {
        OnMouseMove(this, shift, x, y);
    }
}

void Control::Click() {
    if (OnClick) {
        OnClick(this);
    }
}

void Control::DblClick() {
    if (OnDblClick) {
        OnDblClick(this);
    }
}

void Control::MouseEnter() {
    if (OnMouseEnter) {
        OnMouseEnter(this);
    }
}

void Control::MouseLeave() {
    if (OnMouseLeave) {
        OnMouseLeave(this);
    }
}

bool Control::DoMouseWheel(ShiftState shift, int delta, QPoint mousePos) {
    bool handled = false;
    if (OnMouseWheel) {
        OnMouseWheel(this, shift, delta, mousePos, handled);
    }
    return handled;
}

Control* GetCaptureControl() {
    return captured;
}

void SetCaptureControl(Control* control) {
    if (control == nullptr) {
        ReleaseCapture();
        return;
    }
    captured = control;
    control->grabMouse();
}

void ReleaseCapture() {
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    captured = nullptr;
}

Control* FindControlWindowAt(QPoint screenPos) {
    for (QWidget* widget = QApplication::widgetAt(screenPos); widget != nullptr;
         widget = widget->parentWidget()) {
        if (auto* control = dynamic_cast<Control*>(widget); control && control->IsWindowed()) {
            return control;
        }
    }
    return nullptr;
}

} // namespace ui
