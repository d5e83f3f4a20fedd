#pragma once

#include "platform/ui/group_box.h"

#include <QStringList>

#include <vector>

class QButtonGroup;
class QRadioButton;

// A group box of radio buttons, one per item, in columns. ItemIndex names the checked
// one (-1 none); OnClick follows every change of it, by the operator or the program.
namespace ui {

class RadioGroup : public GroupBox {
public:
    explicit RadioGroup(Component* owner);

    const QStringList& Items() const { return items_; }
    void SetItems(const QStringList& items);
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    // Simulates the operator's click on item index.
    void clickItem(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void FontChanged() override;

private:
    void arrangeButtons();

    QStringList items_;
    int columns_ = 1;
    int itemIndex_ = -1;
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
};

} // namespace ui
