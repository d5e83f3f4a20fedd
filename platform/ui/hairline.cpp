#include "platform/ui/hairline.h"

#include "platform/ui/raster.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace ui {

namespace {

// The original platform's patterns for one-pixel styled pens, in pixels on and off.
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

// The pen's mix with a picture's pixel, chosen once for a whole line.
template <typename Draw>
void HairlineRasterizer::withPenMix(Draw draw) const {
    const uint32_t rgb = penRgb_;
    switch (mode_) {
    case pmCopy:
        draw([rgb](uint32_t) { return 0xFF000000u | rgb; });
        break;
    case pmXor:
        draw([rgb](uint32_t old) { return old ^ rgb; });
        break;
    case pmNot:
        draw([](uint32_t old) { return old ^ 0x00FFFFFFu; });
        break;
    case pmNotXor:
        draw([rgb](uint32_t old) { return old ^ rgb ^ 0x00FFFFFFu; });
        break;
    }
}

// Solid horizontal and vertical lines, the spectrum's bars and the cursors,
// are most of what is drawn: clipped once, with the mode chosen outside the loop.
void HairlineRasterizer::axisLine(QPoint from, QPoint to) {
    // The pixels from..to with `to` left out, as a half-open rectangle.
    Rect line;
    if (from.y() == to.y()) {
        line = to.x() > from.x() ? Rect{from.x(), from.y(), to.x(), from.y() + 1}
                                 : Rect{to.x() + 1, from.y(), from.x() + 1, from.y() + 1};
    } else {
        line = to.y() > from.y() ? Rect{from.x(), from.y(), from.x() + 1, to.y()}
                                 : Rect{from.x(), to.y() + 1, from.x() + 1, from.y() + 1};
    }
    const Rect area = line.intersected(clip_);
    if (area.isEmpty()) {
        return;
    }
    const qsizetype step = area.Width() == 1 ? bytesPerLine_ / 4 : 1;
    const int count = area.Width() == 1 ? area.Height() : area.Width();
    auto* pixel = reinterpret_cast<uint32_t*>(bits_ + area.Top * bytesPerLine_) + area.Left;
    withPenMix([&](auto mixOne) {
        for (int i = 0; i < count; ++i, pixel += step) {
            *pixel = mixOne(*pixel);
        }
    });
}

// A solid line whose ends lie inside the clip has every pixel inside it: no pixel is
// tested, and the mix is chosen once. The same steps as the general walk below.
void HairlineRasterizer::solidLineInside(QPoint from, QPoint to) {
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const qsizetype rowStep = (dy < 0 ? -1 : 1) * (bytesPerLine_ / 4);
    const qsizetype columnStep = dx < 0 ? -1 : 1;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int major = std::max(std::abs(dx), std::abs(dy));
    const int minor = std::min(std::abs(dx), std::abs(dy));
    const qsizetype majorStep = xMajor ? columnStep : rowStep;
    const qsizetype minorStep = xMajor ? rowStep : columnStep;
    auto* pixel = reinterpret_cast<uint32_t*>(bits_ + from.y() * bytesPerLine_) + from.x();
    withPenMix([&](auto mixOne) {
        int remainder = major;
        for (int i = 0; i < major; ++i) {
            *pixel = mixOne(*pixel);
            remainder += 2 * minor;
            pixel += majorStep;
            if (remainder > 2 * major) {
                remainder -= 2 * major;
                pixel += minorStep;
            }
        }
    });
}

// Bresenham along the major axis. A pixel exactly half way between two rows
// (or columns) goes to the one nearer the start.
void HairlineRasterizer::line(QPoint from, QPoint to) {
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    if (pattern_.empty() && (dx == 0) != (dy == 0)) {
        axisLine(from, to);
        return;
    }
    if (pattern_.empty() && clip_.contains(from.x(), from.y()) && clip_.contains(to.x(), to.y())) {
        solidLineInside(from, to);
        return;
    }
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
