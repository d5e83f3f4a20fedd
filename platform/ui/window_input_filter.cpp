#include "platform/ui/window_input_filter.h"

#include "platform/ui/application.h"
#include "platform/ui/exception_guard.h"
#include "platform/ui/form.h"
#include "platform/ui/key_translation.h"
#include "platform/ui/keyboard_hook.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

namespace ui {

namespace {

int users = 0;
QPointer<WindowInputFilter> filter;

bool routeKey(const QKeyEvent& event) {
    // X reports a held key as release and press pairs, the original desktop as repeated
    // presses only; a key that stops on release must not stop at every repeat.
    if (event.type() == QEvent::KeyRelease && event.isAutoRepeat()) {
        return false;
    }
    const uint32_t key = virtualKeyOf(event);
    if (key == 0) {
        return false;
    }
    const uint32_t keyData = keyDataOf(event);
    guarded([&] { callKeyboardHook(key, keyData); });
    Application* application = Application::instance();
    return application != nullptr && application->deliverKeyMessage(event, key, keyData);
}

bool routeWheel(QObject* window, const QWheelEvent& event) {
    Form* form = Form::ofWindow(window);
    if (form == nullptr) {
        return false;
    }
    bool handled = false;
    guarded([&] { handled = form->wheelFromWindow(event); });
    return handled;
}

} // namespace

void WindowInputFilter::retain() {
    if (users++ == 0) {
        filter = new WindowInputFilter;
        filter->setParent(QCoreApplication::instance()); // gone with it at the latest
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

void WindowInputFilter::release() {
    if (--users == 0) {
        // The last user may go from inside the filter (a hook client freed by a key).
        if (filter) {
            QCoreApplication::instance()->removeEventFilter(filter);
            filter->deleteLater();
        }
        filter = nullptr;
    }
}

bool WindowInputFilter::eventFilter(QObject* receiver, QEvent* event) {
    if (!receiver->isWindowType()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return routeKey(static_cast<const QKeyEvent&>(*event));
    case QEvent::Wheel:
        return routeWheel(receiver, static_cast<const QWheelEvent&>(*event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return Form::captionDragFromWindow(receiver, static_cast<const QMouseEvent&>(*event));
    default:
        return false;
    }
}

} // namespace ui
