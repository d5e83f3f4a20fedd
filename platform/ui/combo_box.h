#pragma once

#include "platform/ui/win_control.h"

#include <QStringList>

class QLineEdit;

// A combo box, with a list to choose from (csDropDownList) or an editable text too
// (csDropDown). OnChange and OnSelect follow the operator only: choosing an item, and
// for OnChange typing too; writing ItemIndex or Text raises nothing. OnCloseUp follows
// the closing of the list.
namespace ui {

enum ComboBoxStyle { csDropDown, csDropDownList };

class ComboBox : public WinControl {
public:
    explicit ComboBox(Component* owner);

    QStringList Items() const;
    void SetItems(const QStringList& items);
    int ItemIndex() const;
    void SetItemIndex(int index);
    QString Text() const override;
    void SetText(const QString& text) override;
    ComboBoxStyle Style() const { return style_; }
    void SetStyle(ComboBoxStyle style);
    int DropDownCount() const;
    void SetDropDownCount(int count);
    bool DroppedDown() const { return droppedDown_; }
    void SetDroppedDown(bool dropped);
    // Simulates the operator's choice of item index from the list.
    void chooseItem(int index);

    NotifyEvent OnChange;
    NotifyEvent OnSelect;
    NotifyEvent OnCloseUp;

private:
    class List;
    void notify(const NotifyEvent& event);

    List* list_;
    QLineEdit* watchedLine_ = nullptr;
    ComboBoxStyle style_ = csDropDown;
    bool droppedDown_ = false;
};

} // namespace ui
