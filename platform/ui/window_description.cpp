#include "platform/ui/window_description.h"

#include "platform/ui/form.h"

#include <string>

namespace ui {

Control* WindowControls::find(std::string_view name) const {
    // Compared as they are, without making a string of the name for each search.
    const QUtf8StringView wanted(name.data(), static_cast<qsizetype>(name.size()));
    for (Control* control : controls_) {
        if (QAnyStringView::equal(control->Name(), wanted)) {
            return control;
        }
    }
    return nullptr;
}

namespace {

void applyProperties(Control& control, const ControlDescription& row) {
    if (!row.text.isNull()) {
        control.SetText(row.text);
    }
    const bool fontChosen = !row.fontName.isEmpty() || row.fontSize != 0 || row.fontStyle != 0;
    if (fontChosen || row.fontColor) {
        Font font = control.Font();
        if (!row.fontName.isEmpty()) {
            font.Name = row.fontName;
        }
        if (row.fontSize != 0) {
            font.SetSize(row.fontSize);
        }
        if (fontChosen) {
            font.Style = row.fontStyle;
        }
        if (row.fontColor) {
            font.Color = *row.fontColor;
        }
        control.SetFont(font);
    }
    if (row.color) {
        control.SetColor(*row.color);
    }
    control.SetTag(row.tag);
    control.SetVisible(row.visible);
}

} // namespace

WindowControls buildWindow(Form& form, std::span<const ControlDescription> rows) {
    WindowControls controls;
    for (const ControlDescription& row : rows) {
        Control* parent = &form;
        if (!row.parent.empty()) {
            parent = controls.find(row.parent);
            if (parent == nullptr) {
                throw std::invalid_argument("control " + std::string(row.name) +
                                            ": no earlier control " + std::string(row.parent));
            }
        }
        Control* control = row.kind(&form);
        control->SetName(
            QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size())));
        // Hidden until the row's last property: Qt polishes a widget that is shown on a
        // parent, even a hidden one, and a windowed control makes its window then, which
        // may read any property (the knob's Tag chooses its picture) and fix its size.
        control->SetVisible(false);
        control->SetParent(parent);
        control->SetBounds(row.left, row.top, row.width, row.height);
        applyProperties(*control, row);
        controls.add(control);
    }
    for (Control* control : controls.all()) {
        control->Loaded();
    }
    return controls;
}

} // namespace ui
