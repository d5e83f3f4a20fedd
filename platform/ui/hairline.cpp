#include "platform/ui/hairline.h"

#include "platform/ui/raster.h"

#include <array>
#include <cstdlib>

namespace ui {

namespace {

constexpr std::array<uint8_t, 2> dash = {18, 6};
constexpr std::array<uint8_t, 2> dot = {3, 3};
constexpr std::array<uint8_t, 4> dashDot = {9, 6, 3, 6};
constexpr std::array<uint8_t, 6> dashDotDot = {9, 3, 3, 3, 3, 3};

uint32_t rgbOf(TColor color) {
    return toQRgb(color) & 0x00FFFFFFu;
}

} // namespace

std::span<const uint8_t> penPattern(PenStyle style) {
    switch (style) {
    case psDash:
        return dash;
    case psDot:
        return dot;
    case psDashDot:
        return dashDot;
    case psDashDotDot:
        return dashDotDot;
    default:
        return {};
    }
}

HairlineRasterizer::HairlineRasterizer(QImage& image, const Rect& clip, TColor color, PenMode mode,
                                       std::span<const uint8_t> pattern, std::optional<TColor> gap)
    : bits_(image.bits()), bytesPerLine_(image.bytesPerLine()),
      clip_(clip.intersected({0, 0, image.width(), image.height()})), penRgb_(rgbOf(color)),
      mode_(mode), pattern_(pattern) {
    if (gap) {
        gapRgb_ = rgbOf(*gap);
    }
}

void HairlineRasterizer::plot(int x, int y) {
    bool on = true;
    if (!pattern_.empty()) {
        on = run_ % 2 == 0;
        if (++positionInRun_ >= pattern_[run_]) {
            positionInRun_ = 0;
            run_ = (run_ + 1) % pattern_.size();
        }
    }
    if (!clip_.contains(x, y) || (!on && !gapRgb_)) {
        return;
    }
    auto* pixel = reinterpret_cast<uint32_t*>(bits_ + y * bytesPerLine_) + x;
    *pixel = mixPixel(*pixel, on ? penRgb_ : *gapRgb_, mode_);
}

// Bresenham along the major axis. A pixel exactly half way between two rows
// (or columns) goes to the one nearer the start.
void HairlineRasterizer::line(QPoint from, QPoint to) {
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const int stepX = dx < 0 ? -1 : 1;
    const int stepY = dy < 0 ? -1 : 1;
    const int major = std::max(std::abs(dx), std::abs(dy));
    const int minor = std::min(std::abs(dx), std::abs(dy));
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    int x = from.x();
    int y = from.y();
    // remainder / (2 * major) is the minor offset's fraction, started at one half.
    int remainder = major;
    for (int i = 0; i < major; ++i) {
        plot(x, y);
        remainder += 2 * minor;
        const bool minorStep = remainder > 2 * major;
        if (minorStep) {
            remainder -= 2 * major;
        }
        if (xMajor) {
            x += stepX;
            y += minorStep ? stepY : 0;
        } else {
            y += stepY;
            x += minorStep ? stepX : 0;
        }
    }
}

} // namespace ui
