/*
 * TrackBar hosts a QSlider subclass as its inner widget. Min, Max and Position pass straight to
 * the slider, and the slider's valueChanged calls OnChange inside guarded. The slider paints
 * through a SliderPicture that is kept until the style changes. TickPositions asks the style where
 * the handle's centre would be at each tick. The groove colour goes in through a style sheet that
 * is rebuilt whenever the orientation or the colour changes.
 */
#include "platform/ui/track_bar.h"

#include "platform/ui/exception_guard.h"
#include "platform/ui/slider_picture.h"

#include <QEvent>
#include <QPainter>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <algorithm>

namespace ui {

// Qt's slider would move three steps a notch.
class TrackBar::Slider : public QSlider {
public:
    // Makes the protected initStyleOption reachable, so TickPositions starts from the slider's
    // current options.
    QStyleOptionSlider styleOption() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return option;
    }

protected:
    // An ignored wheel event goes on to the parent widgets.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

    // Qt's own paint with the look kept between paints: a full repaint of a form would
    // otherwise draw every tick of every bar again.
    void paintEvent(QPaintEvent*) override {
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        if (tickPosition() != NoTicks) {
            option.subControls |= QStyle::SC_SliderTickmarks;
        }
        // As Qt's own paint shows a handle being dragged.
        if (isSliderDown()) {
            // Marks the handle as pressed while it is held.
            option.activeSubControls = QStyle::SC_SliderHandle;
            option.state |= QStyle::State_Sunken;
        }
        QPainter painter(this);
        picture_.paint(painter, option, *this);
    }

    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::StyleChange) {
            // A style sheet set by applyGutter also raises StyleChange, so the kept picture is
            // dropped before the new look is painted.
            picture_.forget();
        }
        QSlider::changeEvent(event);
    }

private:
    SliderPicture picture_;
};

// The slider starts without a parent, and hostWidget makes it the bar's child. The defaults are a
// range of 0 to 10, a tick every position, and a size of 150 by 45.
TrackBar::TrackBar(Component* owner) : WinControl(owner), slider_(new Slider) {
    slider_->setOrientation(Qt::Horizontal);
    slider_->setRange(0, 10);
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setTickInterval(1);
    hostWidget(slider_);
    SetTabStop(true);
    SetBounds(0, 0, 150, 45);
    // valueChanged is emitted for SetPosition and range clamping too, not only for drags.
    QObject::connect(slider_, &QSlider::valueChanged, [this] {
        guarded([this] {
            if (OnChange) {
                OnChange(this);
            }
        });
    });
}

int TrackBar::Min() const {
    return slider_->minimum();
}

void TrackBar::SetMin(int min) {
    slider_->setMinimum(min);
}

int TrackBar::Max() const {
    return slider_->maximum();
}

void TrackBar::SetMax(int max) {
    slider_->setMaximum(max);
}

int TrackBar::Position() const {
    return slider_->value();
}

void TrackBar::SetPosition(int position) {
    // QSlider limits the value to the range, so with a range of 0 to 10, SetPosition(15) gives 10.
    slider_->setValue(position);
}

void TrackBar::SetOrientation(TrackBarOrientation orientation) {
    orientation_ = orientation;
    slider_->setOrientation(orientation == trVertical ? Qt::Vertical : Qt::Horizontal);
    // A vertical QSlider has its minimum at the bottom, and inverting it puts Min at the top.
    // Inverted controls keep the keys moving the same way as the picture.
    slider_->setInvertedAppearance(orientation == trVertical);
    slider_->setInvertedControls(orientation == trVertical);
    slider_->setTickPosition(orientation == trVertical ? QSlider::TicksRight : QSlider::TicksBelow);
    applyGutter();
}

void TrackBar::SetFrequency(int frequency) {
    slider_->setTickInterval(frequency);
}

std::vector<int> TrackBar::TickPositions() const {
    // An interval of 0 or less counts as 1, so the loop always moves forward.
    const int step = std::max(slider_->tickInterval(), 1);
    QStyleOptionSlider option = slider_->styleOption();
    // The bar's own bounds: the slider takes them only once it is laid out.
    option.rect = QRect(0, 0, Width(), Height());
    std::vector<int> positions;
    // The style ends the ticks with one at Max, on a step or not.
    for (int value = option.minimum;; value += step) {
        // With a range of 0 to 10 and a step of 3, the values are 0, 3, 6, 9, and then 12 clamped
        // to 10. The loop ends after five positions.
        option.sliderPosition = option.sliderValue = std::min(value, option.maximum);
        const QRect handle = slider_->style()->subControlRect(QStyle::CC_Slider, &option,
                                                              QStyle::SC_SliderHandle, slider_);
        // The handle's centre is read along the bar's own axis.
        positions.push_back(option.orientation == Qt::Horizontal ? handle.center().x()
                                                                 : handle.center().y());
        if (value >= option.maximum) {
            break;
        }
    }
    return positions;
}

void TrackBar::SetGutterColor(TColor color) {
    gutterColor_ = color;
    applyGutter();
}

void TrackBar::applyGutter() {
    const QString groove = orientation_ == trVertical ? QStringLiteral("groove:vertical")
                                                      : QStringLiteral("groove:horizontal");
    const QString size =
        orientation_ == trVertical ? QStringLiteral("width") : QStringLiteral("height");
    // This replaces the whole sheet. A horizontal bar gets "groove:horizontal" with "height: 6px",
    // and a vertical bar gets "groove:vertical" with "width: 6px".
    slider_->setStyleSheet(QStringLiteral("QSlider::%1 { background: %2; %3: 6px; "
                                          "border: 1px solid #808080; }"
                                          "QSlider::handle { background: #d4d0c8; "
                                          "border: 1px solid #404040; width: 10px; height: 10px; "
                                          "margin: -4px; }")
                               .arg(groove, toQColor(gutterColor_).name(), size));
}

} // namespace ui
