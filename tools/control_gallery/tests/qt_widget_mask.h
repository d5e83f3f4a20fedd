#pragma once

#include "platform/ui/control.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace gallery {

// The picture of `root` with the Qt widgets that some controls host blacked out: Qt paints
// those, not the controls, and their look follows the window's activation, which the
// window system decides in its own time.
inline QImage withoutQtWidgets(QImage picture, const QWidget& root) {
    QPainter painter(&picture);
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (dynamic_cast<const ui::Control*>(widget) == nullptr && widget->isVisible()) {
            painter.fillRect(QRect(widget->mapTo(&root, QPoint(0, 0)), widget->size()), Qt::black);
        }
    }
    return picture;
}

} // namespace gallery
