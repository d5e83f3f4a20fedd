// The analyzer window as the operator sees it while frames arrive: each frame repaints
// only what it changed, and what the window shows then must be what a repaint of every
// control from scratch shows. The window is the gallery's, on its made-up frames, shown
// on the offscreen screen, whose backing store is the screen here.
#include "tools/control_gallery/analyzer_window.h"
#include "tools/control_gallery/tests/qt_widget_mask.h"

#include "display/j_spectrum.h"

#include "platform/ui/application.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace gallery {
namespace {

constexpr int kFramesPerKind = 12;

// The smallest rectangle holding every pixel in which two pictures of one size differ.
QRect differingPixels(const QImage& a, const QImage& b) {
    QRect differing;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                differing |= QRect(x, y, 1, 1);
            }
        }
    }
    return differing;
}

class AnalyzerRepaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_.form->Show();
        application_.ProcessMessages();
    }

    // What the window's backing store, the screen here, holds of its client area.
    static QImage shown(ui::Form& form) {
        const QImage screen = form.windowHandle()
                                  ->screen()
                                  ->grabWindow(form.winId())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        return withoutQtWidgets(screen.copy(0, 0, form.ClientWidth(), form.ClientHeight()), form);
    }

    // Every control paints its picture again from its state, as at the window's first
    // showing.
    QImage repaintedWhole() {
        // Controls are found by type: they carry no meta-object of their own, so a search
        // for them by Qt's casts would also answer the Qt widgets they host.
        for (QWidget* widget : window_.form->findChildren<QWidget*>()) {
            auto* control = dynamic_cast<ui::Control*>(widget);
            if (control != nullptr) {
                control->Invalidate();
            }
        }
        application_.ProcessMessages();
        return shown(*window_.form);
    }

    void feedFrames(int count) {
        for (int i = 0; i < count; ++i) {
            window_.feed->nextFrame();
            application_.ProcessMessages();
        }
    }

    ui::Application application_;
    AnalyzerWindow window_ = makeAnalyzerWindow(true);
};

// A dozen frames in each kind. The gallery's staged frames come first, the same on
// every run: their picture goes to the build folder, so that pictures from two builds
// can be set side by side.
TEST_F(AnalyzerRepaintTest, WhatTheWindowShowsAfterFramesIsWhatAWholeRepaintShows) {
    stageAnalyzerForScreenshot(window_);
    application_.ProcessMessages();
    const QImage staged = shown(*window_.form);
    ASSERT_EQ(staged.size(), QSize(1082, 613));
    staged.save(QDir::current().filePath("analyzer_staged.png"), "PNG");
    for (display::TCRTScreenKind kind :
         {display::skWave, display::skSpectrum, display::skScroll, display::skWaterFall}) {
        SCOPED_TRACE(int(kind));
        window_.form->CRT().SetKind(kind);
        feedFrames(kFramesPerKind);
        const QImage afterFrames = shown(*window_.form);
        EXPECT_EQ(differingPixels(afterFrames, repaintedWhole()), QRect());
    }
}

} // namespace
} // namespace gallery
