#include "platform/ui/control.h"

#include "platform/ui/exception_guard.h"
#include "platform/ui/image_through_region.h"
#include "platform/ui/paint_bracket.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QVarLengthArray>
#include <QWheelEvent>

#include <algorithm>
#include <span>

namespace ui {

namespace {

QPointer<Control> captured;

// The rectangles of a region that may meet area: Qt keeps them in bands from the top, so
// those above or below it are passed over without a test each.
std::span<const QRect> rectsAcross(const QRegion& region, const QRect& area) {
    const QRect* first =
        std::lower_bound(region.begin(), region.end(), area.top(),
                         [](const QRect& rect, int y) { return rect.bottom() < y; });
    const QRect* last = std::upper_bound(first, region.end(), area.bottom(),
                                         [](int y, const QRect& rect) { return y < rect.top(); });
    return {first, last};
}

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
    Control* before = Parent();
    setDrawnByParent(false);
    QWidget::setParent(parent);
    if (before != nullptr) {
        before->arrangeDrawnChildren();
    }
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
        ownPartValid_ = false;
    }
}

void Control::applyGeometry() {
    const QRect before = geometry();
    setGeometry(left_, top_, width_, height_);
    if (before == geometry()) {
        return;
    }
    if (drawnByParent_) {
        coveredAreaChanged(before);
        coveredAreaChanged(geometry());
    }
    if (Control* parent = Parent()) {
        parent->arrangeDrawnChildren();
    }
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
    setAttribute(Qt::WA_OpaquePaintEvent, paintsItself() && !drawnByParent_);
    arrangeDrawnChildren();
    if (Control* parent = Parent()) {
        parent->arrangeDrawnChildren();
    }
}

bool Control::canBeDrawnByParent() const {
    // A child widget would go unpainted with it.
    return !IsWindowed() && paintsItself() &&
           findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly) == nullptr;
}

void Control::arrangeDrawnChildren() {
    // As in the class library, a graphic control is drawn by its parent in the parent's
    // paint: Qt then walks, clips and paints one widget rather than one per label. Qt
    // paints the widgets it paints after the parent, so a graphic control that lies over
    // one of them keeps its place in the stack by being painted by Qt too.
    QVarLengthArray<QRect, 16> paintedByQt;
    for (QObject* object : children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget == nullptr || widget->isWindow()) {
            continue;
        }
        auto* control = dynamic_cast<Control*>(widget);
        const QRect area = widget->geometry();
        const bool drawn = control != nullptr && paintsItself() && control->canBeDrawnByParent() &&
                           std::none_of(paintedByQt.begin(), paintedByQt.end(),
                                        [&](const QRect& below) { return below.intersects(area); });
        if (control != nullptr) {
            control->setDrawnByParent(drawn);
        }
        if (!drawn) {
            paintedByQt.push_back(area);
        }
    }
}

void Control::setDrawnByParent(bool drawn) {
    if (drawn == drawnByParent_) {
        return;
    }
    if (drawnByParent_) {
        coveredAreaChanged(geometry());
    }
    drawnByParent_ = drawn;
    // Its widget still takes its mouse and shows its hint; Qt is told not to paint it.
    setAttribute(Qt::WA_OpaquePaintEvent, paintsItself() && !drawn);
    setUpdatesEnabled(!drawn);
    if (drawn) {
        coveredAreaChanged(geometry());
    }
}

void Control::setShownPart(const QRegion& shown) {
    setMask(shown);
    if (drawnByParent_) {
        coveredAreaChanged(geometry());
    }
}

void Control::applyVisibility() {
    const bool wasHidden = isHidden();
    // A control shows only on a parent; without one it would become a window of its own.
    QWidget::setVisible(visible_ && parentWidget() != nullptr);
    // Qt repaints beneath a widget that shows or hides only when it paints the widget.
    if (drawnByParent_ && wasHidden != isHidden()) {
        coveredAreaChanged(geometry());
    }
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
    showAgain(rect());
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
    showAgain(changed);
}

void Control::showAgain(const QRect& area) {
    if (!drawnByParent_) {
        update(area);
    } else if (isVisible()) {
        parentWidget()->update((area & rect()).translated(pos()));
    }
}

void Control::paintEvent(QPaintEvent* event) {
    if (!paintsItself() || !hasArea()) {
        return;
    }
    const QRegion& region = event->region();
    const QRect bounds = region.boundingRect();
    QVarLengthArray<Control*, 64> drawn;
    for (QObject* object : children()) {
        auto* child = dynamic_cast<Control*>(object);
        if (child != nullptr && child->drawnByParent_ && !child->isHidden() &&
            child->geometry().intersects(bounds)) {
            drawn.push_back(child);
        }
    }
    const QRegion own =
        region.rectCount() == 1 && bounds.contains(rect()) ? ownPart() : region & ownPart();
    // Every picture is painted before any is shown, with all it shows in this event, so
    // that what its paint changes there is not asked for again.
    bringUpToDate(own);
    for (Control* child : drawn) {
        if (!child->surfaceValid_) {
            child->bringUpToDate(child->shownPart(region));
        }
    }
    // Only what Qt asks for: the parts that changed, less what opaque children cover. The
    // parts within each area are found by rectangles, without a region made per area.
    QPainter painter(this);
    const bool clipEachArea = clipsEachArea(region);
    for (const QRect& area : region) {
        if (clipEachArea) {
            painter.setClipRect(area);
        }
        for (const QRect& part : rectsAcross(own, area)) {
            copySurfacePart(painter, part & area, QPoint());
        }
        for (Control* child : drawn) {
            const QRect piece = (area & child->geometry()).translated(-child->pos());
            if (piece.isEmpty()) {
                continue;
            }
            const QRegion mask = child->mask();
            if (mask.isEmpty()) {
                child->copySurfacePart(painter, piece, child->pos());
            } else {
                for (const QRect& shown : mask) {
                    child->copySurfacePart(painter, shown & piece, child->pos());
                }
            }
        }
    }
}

QRegion Control::shownPart(const QRegion& parentRegion) const {
    QRegion part = parentRegion & geometry();
    part.translate(-pos());
    return mask().isEmpty() ? part : part & mask();
}

const QRegion& Control::ownPart() {
    // A child that goes takes its place from the count.
    if (!ownPartValid_ || ownPartChildCount_ != children().size()) {
        ownPart_ = QRegion(rect());
        for (QObject* object : children()) {
            auto* child = dynamic_cast<Control*>(object);
            if (child != nullptr && child->drawnByParent_ && !child->isHidden()) {
                ownPart_ -= child->mask().isEmpty() ? QRegion(child->geometry())
                                                    : child->mask().translated(child->pos());
            }
        }
        ownPartValid_ = true;
        ownPartChildCount_ = children().size();
    }
    return ownPart_;
}

void Control::coveredAreaChanged(const QRect& area) {
    if (Control* parent = Parent()) {
        parent->ownPartValid_ = false;
        parent->update(area);
    }
}

void Control::bringUpToDate(const QRegion& shown) {
    if (surfaceValid_ || shown.isEmpty()) {
        return;
    }
    inPaintEvent_ = true;
    paintRegion_ = shown;
    try {
        WMPaint(GetDeviceContext());
    } catch (...) {
        handleExceptionLater(std::current_exception());
    }
    // A paint that failed shows what the surface holds rather than trying again at every
    // paint event.
    surfaceValid_ = true;
    inPaintEvent_ = false;
}

void Control::copySurfacePart(QPainter& painter, const QRect& part, QPoint at) const {
    if (!part.isEmpty() && !Surface().isNull()) {
        drawImagePart(painter, at, Surface(), part);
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
