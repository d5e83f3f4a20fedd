/*
 * Hosts a Qt check box in a WinControl, keeping the checked state in the widget itself.
 */
#include "platform/ui/check_box.h"

#include "platform/ui/exception_guard.h"

#include <QCheckBox>

namespace ui {

CheckBox::CheckBox(Component* owner) : WinControl(owner), box_(new QCheckBox) {
    hostWidget(box_);
    SetBounds(0, 0, 97, 17);
    // Toggles made by SetChecked fire too, so Click follows every change.
    QObject::connect(box_, &QCheckBox::toggled, [this] { guarded([this] { Click(); }); });
}

bool CheckBox::Checked() const {
    return box_->isChecked();
}

void CheckBox::SetChecked(bool checked) {
    box_->setChecked(checked);
}

void CheckBox::TextChanged() {
    box_->setText(Text());
}

} // namespace ui
