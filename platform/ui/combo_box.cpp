/*
 * Wraps a QComboBox subclass that reports its list opening and closing, so the control can track
 * DroppedDown and raise OnCloseUp. Operator choices arrive through Qt's activated signal and, in
 * the editable style, through the line edit's textEdited signal. Both go through notify, which
 * runs the handler under the exception guard. The setters used for ItemIndex and Text emit neither
 * signal, so they raise no event.
 */
#include "platform/ui/combo_box.h"

#include "platform/ui/exception_guard.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace ui {

// Qt's combo box, telling when its list opens and closes.
class ComboBox::List : public QComboBox {
public:
    std::function<void(bool shown)> onPopup;

    void showPopup() override {
        QComboBox::showPopup();
        // onPopup is called unconditionally, so it must be set before the list can open; the
        // constructor sets it before the widget is hosted.
        onPopup(true);
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        onPopup(false);
    }
};

ComboBox::ComboBox(Component* owner) : WinControl(owner), list_(new List) {
    SetColor(clWindow);
    list_->setInsertPolicy(QComboBox::NoInsert);
    list_->onPopup = [this](bool shown) {
        droppedDown_ = shown;
        if (!shown) {
            notify(OnCloseUp);
        }
    };
    hostWidget(list_);
    SetTabStop(true);
    SetStyle(csDropDown);
    SetBounds(0, 0, 145, 21);
    QObject::connect(list_, &QComboBox::activated, [this] {
        notify(OnSelect);
        notify(OnChange);
    });
}

void ComboBox::notify(const NotifyEvent& event) {
    guarded([&] {
        if (event) {
            event(this);
        }
    });
}

QStringList ComboBox::Items() const {
    QStringList items;
    for (int i = 0; i < list_->count(); ++i) {
        items << list_->itemText(i);
    }
    return items;
}

void ComboBox::SetItems(const QStringList& items) {
    const QString text = Text();
    list_->clear();
    list_->addItems(items);
    // With index -1 no item is chosen after the list is replaced; in the editable style the
    // earlier text is then put back.
    list_->setCurrentIndex(-1);
    if (style_ == csDropDown) {
        list_->setEditText(text);
    }
}

int ComboBox::ItemIndex() const {
    return list_->currentIndex();
}

void ComboBox::SetItemIndex(int index) {
    list_->setCurrentIndex(index);
}

QString ComboBox::Text() const {
    return list_->currentText();
}

void ComboBox::SetText(const QString& text) {
    if (style_ == csDropDown) {
        list_->setEditText(text);
    } else {
        // findText gives -1 for text that is not in the list, which clears the choice.
        list_->setCurrentIndex(list_->findText(text));
    }
}

void ComboBox::SetStyle(ComboBoxStyle style) {
    style_ = style;
    list_->setEditable(style == csDropDown);
    QLineEdit* line = list_->lineEdit();
    // A line edit that is already connected is not connected again, so calling
    // SetStyle(csDropDown) twice does not raise OnChange twice per keystroke.
    if (line != nullptr && line != watchedLine_) {
        QObject::connect(line, &QLineEdit::textEdited, [this] { notify(OnChange); });
    }
    watchedLine_ = line;
}

int ComboBox::DropDownCount() const {
    return list_->maxVisibleItems();
}

void ComboBox::SetDropDownCount(int count) {
    list_->setMaxVisibleItems(count);
}

void ComboBox::SetDroppedDown(bool dropped) {
    dropped ? list_->showPopup() : list_->hidePopup();
}

void ComboBox::chooseItem(int index) {
    list_->setCurrentIndex(index);
    // Emitting activated runs the same path as an operator's choice: OnSelect, then OnChange.
    emit list_->activated(index);
}

} // namespace ui
