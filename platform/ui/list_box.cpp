/*
 * Wraps a QListWidget as a control. writing_ is set around every change made from code, so the
 * row-change signal such a change raises is not taken for the operator's choice.
 */
#include "platform/ui/list_box.h"

#include "platform/ui/exception_guard.h"

#include <QListWidget>

namespace ui {

ListBox::ListBox(Component* owner) : WinControl(owner), list_(new QListWidget) {
    SetColor(clWindow);
    hostWidget(list_);
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
    QObject::connect(list_, &QListWidget::currentRowChanged, [this] {
        // Row changes from SetItems, AddItem or SetItemIndex arrive while writing_ is true and are
        // dropped; any other row change runs Click.
        if (!writing_) {
            guarded([this] { Click(); });
        }
    });
}

QStringList ListBox::Items() const {
    QStringList items;
    for (int i = 0; i < list_->count(); ++i) {
        items << list_->item(i)->text();
    }
    return items;
}

void ListBox::SetItems(const QStringList& items) {
    writing_ = true;
    list_->clear();
    list_->addItems(items);
    // After a refill no row is chosen, so ItemIndex reads -1 until the operator or SetItemIndex
    // picks one.
    list_->setCurrentRow(-1);
    writing_ = false;
}

void ListBox::AddItem(const QString& item) {
    writing_ = true;
    list_->addItem(item);
    writing_ = false;
}

int ListBox::Count() const {
    return list_->count();
}

int ListBox::ItemIndex() const {
    return list_->currentRow();
}

void ListBox::SetItemIndex(int index) {
    writing_ = true;
    list_->setCurrentRow(index);
    writing_ = false;
}

} // namespace ui
