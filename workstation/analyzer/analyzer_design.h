#pragma once

#include "platform/ui/window_description.h"

#include <span>

// The analyzer window as it is designed (the normal layout): every control that the
// window description makes, with its place, text and colours.
namespace workstation {

std::span<const ui::ControlDescription> analyzerDesign();

} // namespace workstation
