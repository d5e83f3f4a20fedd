/*
 * Keeps the slider's drawing in a pixmap. It is redrawn through the widget's style only when there
 * is no picture, the pixel ratio changed, or a field in sameLook differs; the kept pixmap is then
 * copied to the painter.
 */
#include "platform/ui/slider_picture.h"

#include <QPainter>
#include <QStyle>
#include <QWidget>

namespace ui {
namespace {

// Everything in the option a style may draw from.
bool sameLook(const QStyleOptionSlider& a, const QStyleOptionSlider& b) {
    return a.state == b.state && a.direction == b.direction && a.rect == b.rect &&
           a.fontMetrics == b.fontMetrics && a.palette == b.palette &&
           a.subControls == b.subControls && a.activeSubControls == b.activeSubControls &&
           a.orientation == b.orientation && a.minimum == b.minimum && a.maximum == b.maximum &&
           a.tickPosition == b.tickPosition && a.tickInterval == b.tickInterval &&
           a.upsideDown == b.upsideDown && a.sliderPosition == b.sliderPosition &&
           a.sliderValue == b.sliderValue && a.singleStep == b.singleStep &&
           a.pageStep == b.pageStep && a.notchTarget == b.notchTarget &&
           a.dialWrapping == b.dialWrapping && a.keyboardModifiers == b.keyboardModifiers;
}

} // namespace

void SliderPicture::paint(QPainter& painter, const QStyleOptionSlider& option,
                          const QWidget& slider) {
    const qreal ratio = slider.devicePixelRatioF();
    if (picture_.isNull() || picture_.devicePixelRatio() != ratio ||
        !sameLook(option, drawnFrom_)) {
        // The size is in device pixels, so a 200×20 rectangle at ratio 2 gives a 400×40 pixmap.
        // The ratio set on it makes it paint back at 200×20.
        picture_ = QPixmap(option.rect.size() * ratio);
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(Qt::transparent);
        QPainter picturePainter(&picture_);
        // The style draws at the option's own coordinates, so this shift puts the slider's
        // top-left at the pixmap's origin.
        picturePainter.translate(-option.rect.topLeft());
        slider.style()->drawComplexControl(QStyle::CC_Slider, &option, &picturePainter, &slider);
        drawnFrom_ = option;
    }
    painter.drawPixmap(option.rect.topLeft(), picture_);
}

} // namespace ui
