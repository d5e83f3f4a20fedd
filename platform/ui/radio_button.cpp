#include "platform/ui/radio_button.h"

#include "platform/ui/exception_guard.h"

#include <QRadioButton>

namespace ui {

// Each radio button sits in a host widget of its own, so Qt's grouping by parent cannot
// work; the siblings are found among the hosts instead. A click on a checked button
// leaves it checked.
class RadioButton::ExclusiveButton : public QRadioButton {
public:
    ExclusiveButton() { setAutoExclusive(false); }

protected:
    void nextCheckState() override {
        if (!isChecked()) {
            setChecked(true);
        }
    }
};

RadioButton::RadioButton(Component* owner) : WinControl(owner), button_(new ExclusiveButton) {
    hostWidget(button_);
    SetBounds(0, 0, 113, 17);
    QObject::connect(button_, &QRadioButton::toggled, [this](bool checked) {
        if (!checked) {
            return;
        }
        if (QWidget* parent = parentWidget()) {
            for (QObject* sibling : parent->children()) {
                auto* other = dynamic_cast<RadioButton*>(sibling);
                if (other != nullptr && other != this) {
                    other->SetChecked(false);
                }
            }
        }
        guarded([this] { Click(); });
    });
}

bool RadioButton::Checked() const {
    return button_->isChecked();
}

void RadioButton::SetChecked(bool checked) {
    button_->setChecked(checked);
}

void RadioButton::TextChanged() {
    button_->setText(Text());
}

} // namespace ui
