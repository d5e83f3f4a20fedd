#pragma once

#include "platform/ui/label.h"

// A number in a digital face: an integer value within its range, drawn right-aligned in
// the control's font ("Digital Char 12x9" in lime on black unless set).
namespace ui {

class DigitDisplay : public Label {
public:
    static inline const QString kDefaultFace = QStringLiteral("Digital Char 12x9");

    explicit DigitDisplay(Component* owner);

    int Value() const { return value_; }
    // Kept within MinValue..MaxValue.
    void SetValue(int value);
    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    // The value is kept within the new range; crossed ends are swapped.
    void SetRange(int minValue, int maxValue);

private:
    int value_ = 0;
    int minValue_ = 0;
    int maxValue_ = 9999;
};

} // namespace ui
