/*
 * Keeps a popup menu's items in step with a Qt menu. Each item owns one QAction in that menu,
 * mirrors its caption, enabled, visible and check state onto it, and clicks itself when the action
 * triggers. Popup either asks the process-wide runner for the item to choose or runs the real menu
 * modally. Checking a radio item goes through the menu, which unchecks the other checked radio
 * items with the same group index.
 */
#include "platform/ui/popup_menu.h"

#include <QAction>
#include <QMenu>

namespace ui {

namespace {

PopupRunner& popupRunner() {
    // There is one runner for the whole process, and it stays empty until setPopupRunner fills it.
    static PopupRunner runner;
    return runner;
}

} // namespace

void setPopupRunner(PopupRunner runner) {
    popupRunner() = std::move(runner);
}

MenuItem::MenuItem(PopupMenu& menu, const QString& caption)
    : Component(&menu), menu_(menu), action_(new QAction(menu.menu())) {
    menu.menu()->addAction(action_);
    // A real menu toggles a checkable action by itself; the check mark is ours, so it
    // is put back before the click.
    QObject::connect(action_, &QAction::triggered, action_, [this] {
        showCheck();
        Click();
    });
    SetCaption(caption);
}

// Erasing from items_ first lets the menu's destructor loop end, since that loop deletes the last
// item until the vector is empty.
MenuItem::~MenuItem() {
    std::erase(menu_.items_, this);
    delete action_;
}

void MenuItem::SetCaption(const QString& caption) {
    caption_ = caption;
    // A separator action shows no text of its own.
    action_->setSeparator(IsSeparator());
    action_->setText(IsSeparator() ? QString() : caption);
}

void MenuItem::SetEnabled(bool enabled) {
    enabled_ = enabled;
    action_->setEnabled(enabled);
}

void MenuItem::SetVisible(bool visible) {
    visible_ = visible;
    action_->setVisible(visible);
}

void MenuItem::SetChecked(bool checked) {
    checked_ = checked;
    if (checked && radioItem_) {
        menu_.uncheckGroupBesides(*this);
    }
    showCheck();
}

void MenuItem::SetRadioItem(bool radioItem) {
    radioItem_ = radioItem;
    // The check is applied again, so becoming a radio item while checked unchecks the others of
    // its group.
    SetChecked(checked_);
}

void MenuItem::SetGroupIndex(int groupIndex) {
    groupIndex_ = groupIndex;
    SetChecked(checked_);
}

void MenuItem::showCheck() {
    // The action is checkable only while checked or while a radio item, so a plain unchecked item
    // shows no mark.
    action_->setCheckable(checked_ || radioItem_);
    action_->setChecked(checked_);
}

void MenuItem::Click() {
    if (enabled_ && visible_ && !IsSeparator() && OnClick) {
        OnClick(*this);
    }
}

PopupMenu::PopupMenu(Component* owner) : Component(owner), menu_(std::make_unique<QMenu>()) {}

// The items go before the Qt menu that holds their actions.
PopupMenu::~PopupMenu() {
    while (!items_.empty()) {
        delete items_.back();
    }
}

MenuItem& PopupMenu::Add(const QString& caption, int tag) {
    auto* item = new MenuItem(*this, caption);
    item->SetTag(tag);
    items_.push_back(item);
    return *item;
}

void PopupMenu::Popup(int x, int y) {
    popupPoint_ = QPoint(x, y);
    if (const PopupRunner& runner = popupRunner()) {
        if (MenuItem* chosen = runner(*this, popupPoint_)) {
            chosen->Click();
        }
        return;
    }
    menu_->exec(popupPoint_);
}

void PopupMenu::uncheckGroupBesides(const MenuItem& checked) {
    for (MenuItem* item : items_) {
        if (item != &checked && item->radioItem_ && item->groupIndex_ == checked.groupIndex_ &&
            item->checked_) {
            item->checked_ = false;
            item->showCheck();
        }
    }
}

} // namespace ui
