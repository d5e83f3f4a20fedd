#pragma once

#include "platform/ui/win_control.h"

// A number with up and down arrows, integer or with decimals. Any value written is
// limited to MinValue..MaxValue; OnChange follows every change of the value, and
// OnTopClick and OnBottomClick the arrows (and the Up and Down keys) after their step.
// The arrows stay enabled at the limits, where a click reports itself and changes
// nothing.
namespace ui {

enum SpinValueType { vtInteger, vtFloat };

class SpinEdit : public WinControl {
public:
    explicit SpinEdit(Component* owner);

    double Value() const;
    void SetValue(double value);
    int AsInteger() const;
    double MinValue() const;
    void SetMinValue(double value);
    double MaxValue() const;
    void SetMaxValue(double value);
    double Increment() const;
    void SetIncrement(double increment);
    SpinValueType ValueType() const { return valueType_; }
    void SetValueType(SpinValueType type);
    // Digits after the decimal point of a vtFloat value.
    int Decimal() const { return decimal_; }
    void SetDecimal(int digits);
    // False: the value changes by the arrows only.
    void SetEditorEnabled(bool enabled);
    // Simulates a click on the up (steps > 0) or down arrow.
    void stepBy(int steps);

    NotifyEvent OnChange;
    NotifyEvent OnTopClick;
    NotifyEvent OnBottomClick;

private:
    class Spinner;
    void applyDecimals();

    Spinner* spinner_;
    SpinValueType valueType_ = vtInteger;
    int decimal_ = 2;
};

} // namespace ui
