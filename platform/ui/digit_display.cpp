/*
 * Shows an integer in a label, kept within a range that can be changed. Every change of value or
 * range writes the label's text again.
 */
#include "platform/ui/digit_display.h"

#include <algorithm>
#include <utility>

namespace ui {

DigitDisplay::DigitDisplay(Component* owner) : Label(owner) {
    ui::Font font;
    font.Name = kDefaultFace;
    font.Height = 12;
    font.Color = clLime;
    SetFont(font);
    SetColor(clBlack);
    SetAlignment(taRightJustify);
    SetBounds(0, 0, 60, 16);
    SetText(QString::number(value_));
}

void DigitDisplay::SetValue(int value) {
    value_ = std::clamp(value, minValue_, maxValue_);
    SetText(QString::number(value_));
}

void DigitDisplay::SetRange(int minValue, int maxValue) {
    if (minValue > maxValue) {
        std::swap(minValue, maxValue);
    }
    minValue_ = minValue;
    maxValue_ = maxValue;
    // The current value is re-applied so it fits the new range: a value of 50 becomes 10 under the
    // range 0..10.
    SetValue(value_);
}

} // namespace ui
