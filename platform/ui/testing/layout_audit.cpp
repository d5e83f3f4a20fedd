/*
 * Walks a window's tree of shown controls depth first, carrying for each control the rectangle of
 * it that shows, in its own coordinates, and collecting one text line per layout fault. For each
 * child it first checks containment in the parent's visible part and then recurses into it. Once a
 * parent's children are done, it checks every pair of them for overlap. texts measures captions
 * with QFontMetrics against the room each kind of control gives them, asking Qt's style for that
 * room in the case of buttons and combo boxes. LayoutRules exempts controls by their Name.
 */
#include "platform/ui/testing/layout_audit.h"

#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/font.h"
#include "platform/ui/group_box.h"
#include "platform/ui/memo.h"
#include "platform/ui/string_grid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace ui::testing {
namespace {

// Room a Windows string grid leaves round a cell's text.
constexpr int kGridCellMargin = 2;
// Room a group box leaves either side of its caption.
constexpr int kGroupCaptionMargin = 8;

// Only direct QObject children that are Controls with Visible set count here, so hosted Qt widgets
// are passed over.
std::vector<const Control*> shownChildren(const Control& parent) {
    std::vector<const Control*> result;
    for (const QObject* child : parent.children()) {
        const auto* control = dynamic_cast<const Control*>(child);
        if (control != nullptr && control->Visible()) {
            result.push_back(control);
        }
    }
    return result;
}

// The result is in the parent's client coordinates.
QRect boundsOf(const Control& control) {
    return {control.Left(), control.Top(), control.Width(), control.Height()};
}

// A control made in code may have no name: its class names it then.
QString nameOf(const Control& control) {
    if (!control.Name().isEmpty()) {
        return control.Name();
    }
    int status = 0;
    // When demangling fails, status is nonzero and the raw mangled name is printed instead.
    // std::free of a null pointer does nothing.
    char* demangled = abi::__cxa_demangle(typeid(control).name(), nullptr, nullptr, &status);
    const QString name = QStringLiteral("(a %1)").arg(
        QString::fromLatin1(status == 0 ? demangled : typeid(control).name()));
    std::free(demangled);
    return name;
}

QSize textSize(const ui::Font& font, const QString& text) {
    const QFontMetrics metrics(toQFont(font));
    // The 65536-pixel square is large enough that the measured text is never cut.
    return metrics.boundingRect(QRect(0, 0, 1 << 16, 1 << 16), 0, text).size();
}

// The width a hosted button leaves its caption, as its style draws it.
int buttonTextRoom(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    // The push button's contents are the default. Check boxes and radio buttons have their own
    // sub-elements, which leave out the indicator.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button) != nullptr) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(&button) != nullptr) {
        contents = QStyle::SE_RadioButtonContents;
    }
    return button.style()->subElementRect(contents, &option, &button).width();
}

class Audit {
public:
    Audit(const QString& window, const LayoutRules& rules) : window_(window), rules_(rules) {}

    // The window's own caption is its frame's, not the audit's.
    void window(const Control& window) {
        // The visible part of the window is its whole client area, with the origin at its top
        // left.
        children(window, QRect(0, 0, window.ClientWidth(), window.ClientHeight()));
    }

private:
    void control(const Control& control, const QRect& visible) {
        texts(control);
        children(control, visible);
    }

    void children(const Control& control, const QRect& visible) {
        const std::vector<const Control*> children = shownChildren(control);
        for (const Control* child : children) {
            if (!allowedOutside(*child)) {
                containment(*child, control, visible);
            }
            // Take a visible part of (0,0,100,50) and a child at (80,40) sized 40x20. They meet in
            // (80,40,20,10), which is (0,0,20,10) in the child's own coordinates, and that is then
            // cut to the child's client area.
            const QRect childVisible =
                visible.intersected(boundsOf(*child)).translated(-child->Left(), -child->Top());
            this->control(*child, childVisible.intersected(
                                      QRect(0, 0, child->ClientWidth(), child->ClientHeight())));
        }
        // The parent's visible part bounds each overlap, so parts that cover each other out of
        // view are not reported.
        overlaps(children, visible);
    }

public:
    std::vector<std::string> faults;

private:
    void fault(const Control& control, const QString& what) {
        faults.push_back((window_ + ": " + nameOf(control) + ' ' + what).toStdString());
    }

    bool allowedOutside(const Control& control) const {
        // Underlays may also run past the visible part.
        return rules_.outside.contains(control.Name()) || rules_.underlays.contains(control.Name());
    }

    bool allowedOverlap(const Control& a, const Control& b) const {
        if (rules_.underlays.contains(a.Name()) || rules_.underlays.contains(b.Name())) {
            return true;
        }
        return std::any_of(rules_.overlapping.begin(), rules_.overlapping.end(),
                           [&](const auto& pair) {
                               return (pair.first == a.Name() && pair.second == b.Name()) ||
                                      (pair.first == b.Name() && pair.second == a.Name());
                           });
    }

    // A container may be cut by its window (its lowest row shows only at a larger
    // size); what it holds must then lie in the part that shows.
    void containment(const Control& child, const Control& parent, const QRect& visible) {
        // Only leaf controls are checked here. A container may run past its parent, because the
        // recursion checks its shown children against the part of it that shows.
        if (!shownChildren(child).empty()) {
            return;
        }
        const QRect bounds = boundsOf(child);
        // This is the largest overrun on any side. QRect's right and bottom are inclusive, so a
        // control at x 90 and 20 wide, inside a visible 0..99, gives 109 - 99 = 10.
        const int outside =
            std::max({visible.left() - bounds.left(), visible.top() - bounds.top(),
                      bounds.right() - visible.right(), bounds.bottom() - visible.bottom()});
        if (outside > 0) {
            fault(child, QStringLiteral("lies %1 px outside the visible part of %2")
                             .arg(outside)
                             .arg(nameOf(parent)));
        }
    }

    void overlaps(const std::vector<const Control*>& children, const QRect& visible) {
        for (size_t i = 0; i < children.size(); ++i) {
            for (size_t j = i + 1; j < children.size(); ++j) {
                const Control& a = *children[i];
                const Control& b = *children[j];
                // Only the part in view counts, and one shared pixel is enough to fault the pair.
                const QRect common = boundsOf(a).intersected(boundsOf(b)).intersected(visible);
                if (!common.isEmpty() && !allowedOverlap(a, b)) {
                    // Each pair is reported once, under the child that comes first.
                    fault(a, QStringLiteral("and %1 overlap by %2 x %3 px")
                                 .arg(nameOf(b))
                                 .arg(common.width())
                                 .arg(common.height()));
                }
            }
        }
    }

    void tooWide(const Control& control, const QString& text, int width, int room) {
        // A text exactly as wide as its room passes.
        if (width > room) {
            fault(control,
                  QStringLiteral("text \"%1\" is %2 px too wide").arg(text).arg(width - room));
        }
    }

    void texts(const Control& control) {
        if (const auto* grid = dynamic_cast<const StringGrid*>(&control)) {
            // Only the fixed rows are measured, each cell against its column width less a margin
            // on both sides, so a 60-px column leaves 56 px.
            for (int row = 0; row < grid->FixedRows(); ++row) {
                for (int col = 0; col < grid->ColCount(); ++col) {
                    const QString text = grid->Cells(col, row);
                    tooWide(control, text, textSize(control.Font(), text).width(),
                            grid->ColWidths(col) - 2 * kGridCellMargin);
                }
            }
            return;
        }
        if (dynamic_cast<const ComboBox*>(&control) != nullptr) {
            // The chosen item shows in the field beside the arrow.
            if (const auto* box = control.findChild<const QComboBox*>()) {
                QStyleOptionComboBox option;
                option.initFrom(box);
                // Whether the box is editable changes the width the style gives its edit field.
                option.editable = box->isEditable();
                const int room = box->style()
                                     ->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, box)
                                     .width();
                tooWide(control, box->currentText(),
                        textSize(control.Font(), box->currentText()).width(), room);
            }
            return;
        }
        // What the operator types scrolls in its field.
        if (dynamic_cast<const Edit*>(&control) != nullptr ||
            dynamic_cast<const Memo*>(&control) != nullptr) {
            return;
        }
        const QString text = control.Text();
        if (text.isEmpty()) {
            return;
        }
        const QSize size = textSize(control.Font(), text);
        if (dynamic_cast<const GroupBox*>(&control) != nullptr) {
            tooWide(control, text, size.width(), control.Width() - 2 * kGroupCaptionMargin);
            // A radio group's items are its box's own buttons.
            for (const QRadioButton* item : control.findChildren<const QRadioButton*>()) {
                tooWide(control, item->text(), textSize(control.Font(), item->text()).width(),
                        buttonTextRoom(*item));
            }
            return;
        }
        // When a control hosts a button as a direct child, the control's own Text is measured
        // against that button's caption room.
        if (const auto* button =
                control.findChild<const QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            tooWide(control, text, size.width(), buttonTextRoom(*button));
            return;
        }
        // Any other control must hold its text within its client area, in width and in height
        // alike.
        tooWide(control, text, size.width(), control.ClientWidth());
        if (size.height() > control.ClientHeight()) {
            fault(control, QStringLiteral("text \"%1\" is %2 px too tall")
                               .arg(text)
                               .arg(size.height() - control.ClientHeight()));
        }
    }

    QString window_;
    const LayoutRules& rules_;
};

} // namespace

std::vector<std::string> layoutFaults(const QString& windowName, const Control& window,
                                      const LayoutRules& rules) {
    Audit audit(windowName, rules);
    audit.window(window);
    // The Audit is local, so its faults are moved out to the caller.
    return std::move(audit.faults);
}

} // namespace ui::testing
