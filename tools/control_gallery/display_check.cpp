/*
 * Tells whether any platform plugin Qt would try can open a display, from QT_QPA_PLATFORM, DISPLAY
 * and WAYLAND_DISPLAY read through the caller's lookup; an empty result means one can.
 */
#include "tools/control_gallery/display_check.h"

#include <sstream>
#include <vector>

namespace gallery {

namespace {

// Splits the ';' list and keeps each non-empty entry's plugin name, so "wayland-egl;;xcb:foo"
// gives wayland-egl, then xcb.
std::vector<std::string> platformList(const std::string& names) {
    std::vector<std::string> platforms;
    std::istringstream list(names);
    for (std::string name; std::getline(list, name, ';');) {
        if (!name.empty()) {
            // "xcb:option=value": the options follow the plugin's name.
            platforms.push_back(name.substr(0, name.find(':')));
        }
    }
    return platforms;
}

} // namespace

std::string missingDisplay(const EnvironmentLookup& environment) {
    const std::string names = environment("QT_QPA_PLATFORM");
    const std::vector<std::string> platforms =
        names.empty() ? std::vector<std::string>{"xcb", "wayland"} : platformList(names);
    const bool x11 = !environment("DISPLAY").empty();
    const bool wayland = !environment("WAYLAND_DISPLAY").empty();
    for (const std::string& platform : platforms) {
        const bool needsX11 = platform == "xcb";
        const bool needsWayland = platform.starts_with("wayland");
        // The first plugin left to Qt, or whose display variable is set, passes; the wayland
        // prefix also matches wayland-egl.
        if ((!needsX11 && !needsWayland) || (needsX11 && x11) || (needsWayland && wayland)) {
            return {};
        }
    }
    return names.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set"
                         : "QT_QPA_PLATFORM=" + names + " and no display for it is set";
}

} // namespace gallery
