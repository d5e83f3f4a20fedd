#pragma once

#include "platform/ui/color.h"
#include "platform/ui/control.h"
#include "platform/ui/font.h"

#include <QString>

#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

// A window described as a table of its controls, in code: each row makes one control
// and places it absolutely on its parent (the form or a control of an earlier row).
// The factory makes every control, sets its bounds, then its properties in the row's
// order, Visible last, and last calls Loaded on every control in the order they were
// made, as loading a form description would. A windowed control's window is made once
// its row is wholly set, so what the window reads is the row's and a size the control
// takes there stays.
namespace ui {

class Form;

using MakeControl = Control* (*)(Component* owner);

template <typename ControlType>
Control* make(Component* owner) {
    return new ControlType(owner);
}

struct ControlDescription {
    std::string_view name{};
    MakeControl kind = nullptr;
    std::string_view parent{}; // empty: the form
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString text{};           // caption or text; null leaves the control's own
    QString fontName{};       // empty: the parent's font
    int fontSize = 0;         // points; 0: the font's size
    FontStyles fontStyle = 0; // set with any of the three
    std::optional<TColor> color{};
    std::optional<TColor> fontColor{};
    int tag = 0;
    bool visible = true;
};

// The controls of one window by name, in the order they were made.
class WindowControls {
public:
    void add(Control* control) { controls_.push_back(control); }
    const std::vector<Control*>& all() const { return controls_; }
    Control* find(std::string_view name) const;

    // The control of that name as its type; throws std::out_of_range when there is
    // none, or it is of another type.
    template <typename ControlType>
    ControlType& get(std::string_view name) const {
        if (auto* control = dynamic_cast<ControlType*>(find(name))) {
            return *control;
        }
        throw std::out_of_range("no control " + std::string(name) + " of that kind");
    }

private:
    std::vector<Control*> controls_;
};

// Makes the controls of rows on form (which owns them). Throws std::invalid_argument
// for a parent that names no earlier row.
WindowControls buildWindow(Form& form, std::span<const ControlDescription> rows);

} // namespace ui
