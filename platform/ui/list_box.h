#pragma once

#include "platform/ui/win_control.h"

#include <QStringList>

class QListWidget;

// A list of lines to choose one from. OnClick follows the operator's choice; writing
// ItemIndex raises nothing.
namespace ui {

class ListBox : public WinControl {
public:
    explicit ListBox(Component* owner);

    QStringList Items() const;
    void SetItems(const QStringList& items);
    void AddItem(const QString& item);
    int Count() const;
    int ItemIndex() const;
    void SetItemIndex(int index);

private:
    QListWidget* list_;
    bool writing_ = false;
};

} // namespace ui
