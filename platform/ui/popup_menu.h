#pragma once

#include "platform/ui/component.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;

// A popup menu of the class library: items with a caption, a tag, a check mark, radio
// groups and a click event, popped up at a point of the screen. Choosing an item clicks
// it; tests choose through a popup runner (below) without a real menu.
namespace ui {

class PopupMenu;

class MenuItem : public Component {
public:
    // The caption "-" makes the item a separator line.
    static inline const QString kSeparator = QStringLiteral("-");

    // Leaves its menu.
    ~MenuItem() override;

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool IsSeparator() const { return caption_ == kSeparator; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // Checking a radio item unchecks the other radio items of its group in the menu.
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool RadioItem() const { return radioItem_; }
    void SetRadioItem(bool radioItem);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int groupIndex);

    // What choosing the item does: OnClick, for an enabled, visible item that is no
    // separator. The check mark stays as it is: the handler sets it.
    void Click();
    std::function<void(MenuItem& sender)> OnClick;

    PopupMenu& Menu() const { return menu_; }
    // The item in the Qt menu.
    QAction& action() const { return *action_; }

private:
    friend class PopupMenu;
    MenuItem(PopupMenu& menu, const QString& caption);
    void showCheck();

    PopupMenu& menu_;
    QAction* action_;
    QString caption_;
    bool enabled_ = true;
    bool visible_ = true;
    bool checked_ = false;
    bool radioItem_ = false;
    int groupIndex_ = 0;
};

class PopupMenu : public Component {
public:
    explicit PopupMenu(Component* owner);
    ~PopupMenu() override;

    // A new item at the end, owned by the menu.
    MenuItem& Add(const QString& caption, int tag = 0);
    int Count() const { return static_cast<int>(items_.size()); }
    MenuItem& Items(int index) const { return *items_.at(static_cast<size_t>(index)); }

    // Shows the menu with its top left at the screen point and clicks the item the
    // operator chooses, if any; returns when the menu has closed.
    void Popup(int x, int y);
    // The point of the last popup.
    QPoint PopupPoint() const { return popupPoint_; }

    // The Qt menu, for a control's PopupMenu.
    QMenu* menu() const { return menu_.get(); }

private:
    friend class MenuItem;
    void uncheckGroupBesides(const MenuItem& checked);

    std::unique_ptr<QMenu> menu_;
    std::vector<MenuItem*> items_;
    QPoint popupPoint_;
};

// Runs Popup instead of showing the menu, while set: it answers the item to choose
// (nullptr for a menu closed without a choice), which Popup then clicks. An empty
// function restores real menus.
using PopupRunner = std::function<MenuItem*(PopupMenu& menu, QPoint screenPoint)>;
void setPopupRunner(PopupRunner runner);

} // namespace ui
