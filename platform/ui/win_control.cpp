/*
 * WinControl is a widget that makes a platform window on demand and can host an inner Qt widget.
 * The handle is made at Polish, in Handle() or in SetTimer. It is registered for FindControl while
 * it lives and is destroyed with the control, after its timers are killed. When an inner widget is
 * hosted, an event filter on it, and on its viewport if it is a scroll area, turns focus, mouse
 * and context-menu events into the control's own events in the control's coordinates. The
 * control's mouse handlers then only absorb what was already reported. Colour and font changes go
 * to the inner widget's palette instead of to the control itself.
 */
#include "platform/ui/win_control.h"

#include "platform/core/window.h"
#include "platform/ui/exception_guard.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QMouseEvent>

#include <unordered_map>

namespace ui {

namespace {

std::unordered_map<uint32_t, WinControl*>& controlsByHandle() {
    // Made on first use, and keyed by window handle.
    static std::unordered_map<uint32_t, WinControl*> controls;
    return controls;
}

} // namespace

WinControl* FindControl(uint32_t handle) {
    const auto found = controlsByHandle().find(handle);
    // Gives nullptr for a handle that is unknown or no longer registered.
    return found == controlsByHandle().end() ? nullptr : found->second;
}

WinControl::WinControl(Component* owner) : Control(owner, Kind::Windowed) {}

WinControl::~WinControl() {
    // Removes the control's timers from the service now in force, before the window goes.
    timerService().killTimers(*this);
    if (handle_ != 0) {
        controlsByHandle().erase(handle_);
        platform::destroyWindow(handle_);
    }
}

uint32_t WinControl::Handle() {
    HandleNeeded();
    return handle_;
}

void WinControl::HandleNeeded() {
    // A call made while CreateWnd is running returns without making a second window. Handle() then
    // gives 0 until a handle has been set.
    if (handle_ != 0 || creatingHandle_) {
        return;
    }
    creatingHandle_ = true;
    try {
        CreateWnd();
    } catch (...) {
        // Clearing the flag lets a later call try again after a failure.
        creatingHandle_ = false;
        throw;
    }
    creatingHandle_ = false;
}

void WinControl::CreateWnd() {
    // The new window's messages go to WndProc. A zero handle is not registered, so the next
    // HandleNeeded tries again.
    handle_ = platform::createWindow(
        [this](uint32_t, uint32_t message, uintptr_t wParam, intptr_t lParam) {
            return WndProc(message, wParam, lParam);
        });
    if (handle_ != 0) {
        controlsByHandle()[handle_] = this;
    }
}

intptr_t WinControl::WndProc(uint32_t, uintptr_t, intptr_t) {
    return 0;
}

void WinControl::SetTimer(uintptr_t id, uint32_t periodMs) {
    // The window is made before the timer. A refusal from the service propagates to the caller.
    HandleNeeded();
    timerService().setTimer(*this, id, periodMs);
}

bool WinControl::KillTimer(uintptr_t id) {
    // Needs no handle. It gives false when the control has no timer under that number.
    return timerService().killTimer(*this, id);
}

void WinControl::WMTimer(uintptr_t) {}

void WinControl::SetTabStop(bool tabStop) {
    QWidget* taker = inner_ != nullptr ? inner_ : this;
    // StrongFocus takes Tab and clicks, while ClickFocus takes clicks only. With an inner widget,
    // the inner widget takes the policy and the control passes focus on through its focus proxy.
    taker->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    if (inner_ == nullptr) {
        setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

bool WinControl::Focused() const {
    // Counts focus on the inner widget as the control's own.
    return hasFocus() || (inner_ != nullptr && inner_->hasFocus());
}

void WinControl::SetFocus() {
    (inner_ != nullptr ? inner_ : static_cast<QWidget*>(this))->setFocus(Qt::OtherFocusReason);
}

void WinControl::DoEnter() {
    if (OnEnter) {
        OnEnter(this);
    }
}

void WinControl::DoExit() {
    if (OnExit) {
        OnExit(this);
    }
}

void WinControl::hostWidget(QWidget* inner) {
    inner_ = inner;
    applyOpaquePaint();
    inner_->setParent(this);
    // The inner widget fills the control, and resizeEvent keeps it that way.
    inner_->setGeometry(0, 0, Width(), Height());
    inner_->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(inner_)) {
        innerViewport_ = area->viewport();
        innerViewport_->installEventFilter(this);
    }
    // Focus given to the control passes to the inner widget, and the control copies its policy.
    setFocusProxy(inner_);
    setFocusPolicy(inner_->focusPolicy());
    // Applies the current colour and font again, now that the inner widget takes them.
    ColorChanged();
    FontChanged();
}

void WinControl::ColorChanged() {
    if (inner_ == nullptr) {
        Control::ColorChanged();
        return;
    }
    QPalette palette = inner_->palette();
    // The base, window and button roles all take the control's Color.
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button}) {
        palette.setColor(role, toQColor(Color()));
    }
    inner_->setPalette(palette);
}

void WinControl::FontChanged() {
    if (inner_ == nullptr) {
        Control::FontChanged();
        return;
    }
    inner_->setFont(toQFont(Font()));
    // The disabled group keeps the style's greyed text, so that a disabled control shows it.
    QPalette palette = inner_->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const QPalette::ColorRole role :
             {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
            palette.setColor(group, role, toQColor(Font().Color));
        }
    }
    inner_->setPalette(palette);
}

bool WinControl::event(QEvent* event) {
    // Polish arrives before the widget is first shown, so the handle exists by then. An exception
    // is handled by guarded instead of escaping the event.
    if (event->type() == QEvent::Polish) {
        guarded([&] { HandleNeeded(); });
    }
    return Control::event(event);
}

void WinControl::focusChanged(const QFocusEvent& event) {
    // Switching to another program's window is no change of focus for the program.
    if (event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason) {
        return;
    }
    // A focus event that gains focus calls DoEnter, and one that loses it calls DoExit.
    guarded([&] { event.gotFocus() ? DoEnter() : DoExit(); });
}

void WinControl::focusInEvent(QFocusEvent* event) {
    focusChanged(*event);
    Control::focusInEvent(event);
}

void WinControl::focusOutEvent(QFocusEvent* event) {
    focusChanged(*event);
    Control::focusOutEvent(event);
}

void WinControl::resizeEvent(QResizeEvent* event) {
    if (inner_ != nullptr) {
        inner_->setGeometry(0, 0, Width(), Height());
    }
    Control::resizeEvent(event);
}

// The hosted widget's mouse was reported as it came in (eventFilter); what the widget
// leaves ends here.
void WinControl::mousePressEvent(QMouseEvent* event) {
    // With an inner widget, the press was already reported from the filter. Accepting it here
    // stops it going further up.
    inner_ != nullptr ? event->accept() : Control::mousePressEvent(event);
}

void WinControl::mouseDoubleClickEvent(QMouseEvent* event) {
    inner_ != nullptr ? event->accept() : Control::mouseDoubleClickEvent(event);
}

void WinControl::mouseReleaseEvent(QMouseEvent* event) {
    inner_ != nullptr ? event->accept() : Control::mouseReleaseEvent(event);
}

void WinControl::mouseMoveEvent(QMouseEvent* event) {
    inner_ != nullptr ? event->accept() : Control::mouseMoveEvent(event);
}

bool WinControl::innerMouse(QWidget* source, QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // mapTo goes through every widget in between. A press at (5,5) in a viewport at (1,1) of an
    // inner widget at (0,0) is reported at (6,6).
    const QPoint at = source->mapTo(this, mouse->position().toPoint());
    const ShiftState shift = shiftStateOf(mouse->modifiers(), mouse->buttons());
    guarded([&] {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            MouseDown(mouseButtonOf(mouse->button()), shift, at.x(), at.y());
            break;
        case QEvent::MouseButtonDblClick:
            // DblClick needs csDoubleClicks and the left button. MouseDown always follows, with
            // ssDouble added.
            if ((ControlStyle() & csDoubleClicks) != 0 && mouse->button() == Qt::LeftButton) {
                DblClick();
            }
            MouseDown(mouseButtonOf(mouse->button()), shift | ssDouble, at.x(), at.y());
            break;
        case QEvent::MouseButtonRelease:
            MouseUp(mouseButtonOf(mouse->button()), shift, at.x(), at.y());
            break;
        default:
            MouseMove(shift, at.x(), at.y());
            break;
        }
    });
    // Returning false lets the event continue to the widget.
    return false; // the widget still does its own work with the press
}

bool WinControl::eventFilter(QObject* watched, QEvent* event) {
    const bool mouse =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
        event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseMove;
    if (watched == innerViewport_ && innerViewport_ != nullptr) {
        // The viewport's mouse events are reported here. Its other events go on untouched.
        return mouse && innerMouse(innerViewport_, event);
    }
    if (watched != inner_) {
        // Objects other than the inner widget and its viewport go to Control's filter.
        return Control::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // Returns false, so the inner widget still gets its focus change.
        focusChanged(static_cast<const QFocusEvent&>(*event));
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        // What the viewport left to the widget was reported when the viewport had it.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // at and the viewport's geometry are both in the inner widget's coordinates. Without this
        // check, an event that passes from the viewport up to the inner widget would be reported
        // twice.
        if (innerViewport_ != nullptr && innerViewport_->geometry().contains(at)) {
            return false;
        }
        return innerMouse(inner_, event);
    }
    case QEvent::ContextMenu: {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // OnContextPopup may set handled. If it does not, PopupMenu is shown instead. A true
        // result stops the inner widget's own menu.
        bool handled = false;
        guarded([&] {
            if (OnContextPopup) {
                // The handler receives the point in the control's coordinates.
                OnContextPopup(this, inner_->mapTo(this, menuEvent->pos()), handled);
            }
            if (!handled && PopupMenu() != nullptr) {
                PopupMenu()->popup(menuEvent->globalPos());
                handled = true;
            }
        });
        return handled;
    }
    default:
        return false;
    }
}

} // namespace ui
