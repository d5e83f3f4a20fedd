#include "platform/ui/group_box.h"

#include <QFontMetrics>
#include <QGroupBox>

namespace ui {

GroupBox::GroupBox(Component* owner) : WinControl(owner), box_(new QGroupBox) {
    hostWidget(box_);
    SetControlStyle(ControlStyle() | csAcceptsControls);
    SetBounds(0, 0, 185, 105);
}

void GroupBox::TextChanged() {
    box_->setTitle(Text());
}

int GroupBox::captionHeight() const {
    return QFontMetrics(box_->font()).height();
}

} // namespace ui
