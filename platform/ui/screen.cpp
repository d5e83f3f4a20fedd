/*
 * Answers the metrics fixed by setScreenMetrics when there are any, otherwise the primary
 * screen's. Without a primary screen it answers all zeros.
 */
#include "platform/ui/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace ui {

namespace {

std::optional<ScreenMetrics> fixed;

} // namespace

ScreenMetrics screenMetrics() {
    if (fixed) {
        return *fixed;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    const QRect geometry = screen->geometry();
    return {geometry.width(), geometry.height(), screen->depth()};
}

void setScreenMetrics(std::optional<ScreenMetrics> metrics) {
    fixed = metrics;
}

} // namespace ui
