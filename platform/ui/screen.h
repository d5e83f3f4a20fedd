#pragma once

#include <optional>

// The screen's size and colour depth, behind a seam: the offscreen platform reports a
// small default screen, and the windows place themselves by the screen's size.
namespace ui {

struct ScreenMetrics {
    int width = 0;
    int height = 0;
    int depth = 0; // bits per pixel

    bool operator==(const ScreenMetrics&) const = default;
};

// The primary screen's metrics, or the ones a test set.
ScreenMetrics screenMetrics();
// Sets fixed metrics for the whole process (nullopt restores the primary screen's).
void setScreenMetrics(std::optional<ScreenMetrics> metrics);

} // namespace ui
