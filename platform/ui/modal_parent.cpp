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

QWidget* openerOf(const QWidget& modal, QWidget* owner) {
    QWidget* active = shownWindowOf(QApplication::activeWindow(), modal);
    // A modal window already shows above the window it was opened from.
    if (staysOnTop(active) || (active != nullptr && active->isModal())) {
        return active;
    }
    QWidget* owning = shownWindowOf(owner, modal);
    if (staysOnTop(owning)) {
        return owning;
    }
    // The modal window blocks the whole program: none of its windows may cover it.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (shownWindowOf(window, modal) == window && staysOnTop(window)) {
            return window;
        }
    }
    return active != nullptr ? active : owning;
}

} // namespace

void keepAboveOpener(QWidget& modal, QWidget* owner) {
    QWidget* opener = openerOf(modal, owner);
    if (opener == nullptr && modal.windowHandle() == nullptr) {
        return;
    }
    // A window shown modally again forgets the opener of its last showing.
    modal.winId();
    modal.windowHandle()->setTransientParent(opener != nullptr ? opener->windowHandle() : nullptr);
}

} // namespace ui
