/*
 * Builds one Qt radio button per item inside the group box, all in one exclusive QButtonGroup
 * whose ids are the item indices. The group's idToggled signal is where itemIndex_ changes and
 * OnClick fires, whether the operator clicked or SetItemIndex checked a button. Only the change to
 * no item is done by hand. Buttons are laid out column by column, and again on each resize, font
 * change or new column count.
 */
#include "platform/ui/radio_group.h"

#include "platform/ui/exception_guard.h"

#include <QButtonGroup>
#include <QRadioButton>

#include <algorithm>

namespace ui {

RadioGroup::RadioGroup(Component* owner) : GroupBox(owner), group_(new QButtonGroup(this)) {
    QObject::connect(group_, &QButtonGroup::idToggled, [this](int id, bool checked) {
        // The button turning off signals too, so only the newly checked one counts.
        if (checked && id != itemIndex_) {
            itemIndex_ = id;
            guarded([this] { Click(); });
        }
    });
}

void RadioGroup::SetItems(const QStringList& items) {
    items_ = items;
    for (QRadioButton* button : buttons_) {
        delete button;
    }
    buttons_.clear();
    for (int i = 0; i < items_.size(); ++i) {
        auto* button = new QRadioButton(items_[i], this);
        button->setFont(toQFont(Font()));
        group_->addButton(button, i);
        buttons_.push_back(button);
        button->show();
    }
    // New buttons start unchecked, and no click follows this reset.
    itemIndex_ = -1;
    arrangeButtons();
}

void RadioGroup::SetColumns(int columns) {
    columns_ = std::max(columns, 1);
    arrangeButtons();
}

void RadioGroup::SetItemIndex(int index) {
    // An index past the items checks the last one; a negative one checks none.
    index = std::min(index, static_cast<int>(buttons_.size()) - 1);
    if (index == itemIndex_) {
        return;
    }
    if (index < 0) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // this one step.
        group_->setExclusive(false);
        buttons_[static_cast<size_t>(itemIndex_)]->setChecked(false);
        group_->setExclusive(true);
        itemIndex_ = -1;
        guarded([this] { Click(); });
        return;
    }
    buttons_[static_cast<size_t>(index)]->setChecked(true);
}

void RadioGroup::clickItem(int index) {
    buttons_.at(static_cast<size_t>(index))->click();
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
    GroupBox::resizeEvent(event);
    arrangeButtons();
}

void RadioGroup::FontChanged() {
    GroupBox::FontChanged();
    for (QRadioButton* button : buttons_) {
        button->setFont(toQFont(Font()));
    }
    arrangeButtons();
}

void RadioGroup::arrangeButtons() {
    if (buttons_.empty()) {
        return;
    }
    const int count = static_cast<int>(buttons_.size());
    const int rows = (count + columns_ - 1) / columns_;
    const int top = captionHeight() + 2;
    // For example, 5 items in 2 columns make 3 rows, filled down each column first, so item 3
    // lands in column 1, row 0.
    const int rowHeight = std::max((Height() - top - 4) / rows, 1);
    const int columnWidth = std::max((Width() - 10) / columns_, 1);
    for (int i = 0; i < count; ++i) {
        const int column = i / rows;
        const int row = i % rows;
        buttons_[static_cast<size_t>(i)]->setGeometry(
            8 + column * columnWidth, top + row * rowHeight, columnWidth - 4, rowHeight);
    }
}

} // namespace ui
