/*
 * Wraps a QDoubleSpinBox in a WinControl, with every property reading or writing the hosted
 * spinner directly. The spinner's Qt signal and its step override become the OnChange, OnTopClick
 * and OnBottomClick handlers, and each of them runs inside guarded. The decimals shown come from
 * two fields, valueType_ and decimal_, and applyDecimals combines them whenever either one
 * changes.
 */
#include "platform/ui/spin_edit.h"

#include "platform/ui/exception_guard.h"

#include <QDoubleSpinBox>
#include <QLineEdit>

#include <cmath>
#include <functional>

namespace ui {

// Qt's spin box, telling which arrow stepped it.
class SpinEdit::Spinner : public QDoubleSpinBox {
public:
    // The SpinEdit constructor sets this before any step can happen, and stepBy calls it without a
    // check.
    std::function<void(int steps)> onStep;

    void stepBy(int steps) override {
        QDoubleSpinBox::stepBy(steps);
        // This runs after the base step, so a handler already reads the new value. At a limit the
        // value stays the same, but the call still comes.
        onStep(steps);
    }
    // Both arrows stay live at the limits: a click there still reports itself, and the
    // value stays where it is.
    StepEnabled stepEnabled() const override {
        return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
    }
    QLineEdit* editor() const { return lineEdit(); }
};

SpinEdit::SpinEdit(Component* owner) : WinControl(owner), spinner_(new Spinner) {
    SetColor(clWindow);
    // By default the range is that of a 32-bit int, which keeps AsInteger's cast in range until
    // the limits are widened.
    spinner_->setRange(-2147483648.0, 2147483647.0);
    spinner_->onStep = [this](int steps) {
        guarded([&] {
            // Only a positive step counts as the top arrow, so zero or a negative step reports the
            // bottom arrow.
            const NotifyEvent& event = steps > 0 ? OnTopClick : OnBottomClick;
            if (event) {
                event(this);
            }
        });
    };
    hostWidget(spinner_);
    SetTabStop(true);
    applyDecimals();
    SetBounds(0, 0, 121, 21);
    // valueChanged fires for SetValue, for typing and for steps, so OnChange follows each change,
    // whatever its source.
    QObject::connect(spinner_, &QDoubleSpinBox::valueChanged, [this] {
        guarded([this] {
            if (OnChange) {
                OnChange(this);
            }
        });
    });
}

double SpinEdit::Value() const {
    return spinner_->value();
}

void SpinEdit::SetValue(double value) {
    // For vtInteger, std::round rounds halves away from zero, so 2.5 is stored as 3 and -2.5 as
    // -3.
    spinner_->setValue(valueType_ == vtInteger ? std::round(value) : value);
}

int SpinEdit::AsInteger() const {
    return static_cast<int>(std::lround(Value()));
}

double SpinEdit::MinValue() const {
    return spinner_->minimum();
}

void SpinEdit::SetMinValue(double value) {
    spinner_->setMinimum(value);
}

double SpinEdit::MaxValue() const {
    return spinner_->maximum();
}

void SpinEdit::SetMaxValue(double value) {
    spinner_->setMaximum(value);
}

double SpinEdit::Increment() const {
    return spinner_->singleStep();
}

void SpinEdit::SetIncrement(double increment) {
    spinner_->setSingleStep(increment);
}

void SpinEdit::SetValueType(SpinValueType type) {
    valueType_ = type;
    applyDecimals();
}

void SpinEdit::SetDecimal(int digits) {
    decimal_ = digits;
    applyDecimals();
}

void SpinEdit::applyDecimals() {
    // vtInteger shows no decimals, whatever decimal_ holds. decimal_ is kept, so switching back to
    // vtFloat brings its digits back.
    spinner_->setDecimals(valueType_ == vtInteger ? 0 : decimal_);
}

void SpinEdit::SetEditorEnabled(bool enabled) {
    spinner_->editor()->setReadOnly(!enabled);
}

void SpinEdit::stepBy(int steps) {
    spinner_->stepBy(steps);
}

} // namespace ui
