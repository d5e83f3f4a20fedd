#pragma once

#include "platform/ui/control.h"

#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

// What an operator would find wrong with a window as it is laid out: a caption wider or
// taller than the room its control gives it, a control that lies partly or wholly outside
// the visible part of its parent (the window's client area included), and two shown
// controls of one parent that cover each other.
namespace ui::testing {

struct LayoutRules {
    // Pairs of controls the window places over each other on purpose.
    std::vector<std::pair<QString, QString>> overlapping;
    // Frames and separators that other controls lie on, and which may run on past
    // what shows.
    QStringList underlays;
    // Controls that may lie outside the visible area.
    QStringList outside;
};

// One line per fault, "<window>: <control> ..." with the overflow in pixels; empty
// when the window is sound. Only controls whose Visible flag is set along the whole
// parent chain count; the window itself need not be shown.
std::vector<std::string> layoutFaults(const QString& windowName, const Control& window,
                                      const LayoutRules& rules = {});

} // namespace ui::testing
