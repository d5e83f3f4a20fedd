#include "platform/ui/modal_parent.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

QWidget* shownWindowOf(QWidget* widget, const QWidget& modal) {
    if (widget == nullptr) {
        return nullptr;
    }
    QWidget* window = widget->window();
    return window != &modal && window->isVisible() ? window : nullptr;
}

bool staysOnTop(const QWidget* window) {
    return window != nullptr && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

} // namespace

void keepAboveOpener(QWidget& modal, QWidget* owner) {
    QWidget* active = shownWindowOf(QApplication::activeWindow(), modal);
    QWidget* owning = shownWindowOf(owner, modal);
    QWidget* opener = staysOnTop(active) ? active : staysOnTop(owning) ? owning : active;
    if (opener == nullptr) {
        opener = owning;
    }
    if (opener == nullptr && modal.windowHandle() == nullptr) {
        return;
    }
    // A window shown modally again forgets the opener of its last showing.
    modal.winId();
    modal.windowHandle()->setTransientParent(opener != nullptr ? opener->windowHandle() : nullptr);
}

} // namespace ui
