#pragma once

#include <QPixmap>
#include <QStyleOptionSlider>

class QPainter;
class QWidget;

// The look of a slider, drawn once and copied on later paints. The style draws a line
// per tick, thousands of them on a wide range at one tick a unit, so the slider's look
// is drawn again only when something it shows has changed.
namespace ui {

class SliderPicture {
public:
    // Paints the slider as the option shows it; the kept picture serves while the option
    // and the screen's pixel ratio stay those it was drawn with.
    void paint(QPainter& painter, const QStyleOptionSlider& option, const QWidget& slider);
    // A new style or style sheet changes the look without changing the option.
    void forget() { picture_ = QPixmap(); }

private:
    QPixmap picture_;
    QStyleOptionSlider drawnFrom_;
};

} // namespace ui
