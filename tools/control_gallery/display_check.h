#pragma once

#include <functional>
#include <string>

// Whether Qt will find a display to open, asked before Qt's application object is made:
// without one, Qt aborts with a message that does not say what to do.
namespace gallery {

// The environment variable of that name, empty when it is not set.
using EnvironmentLookup = std::function<std::string(const char* name)>;

// The reason no display can be opened in this environment, empty when one can. The
// platform plugins are those Qt would try (the gallery passes Qt no options of its
// own): QT_QPA_PLATFORM, a list separated by ';' tried in order, else X11 or Wayland.
// X11 ("xcb") needs DISPLAY, Wayland WAYLAND_DISPLAY; any other plugin ("offscreen",
// "vnc", ...) is left to Qt.
std::string missingDisplay(const EnvironmentLookup& environment);

} // namespace gallery
