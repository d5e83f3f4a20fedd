#pragma once

#include "platform/ui/pen.h"
#include "platform/ui/rect.h"

#include <QImage>
#include <QPoint>
#include <cstdint>
#include <optional>
#include <span>

// One-pixel lines written straight into an RGB32 image, with the original
// platform's rules: every line leaves out its end pixel, so a polyline or a
// closed outline touches each joint once (which matters under exclusive-or),
// and a styled pen walks its pattern pixel by pixel along the major axis.
namespace ui {

class HairlineRasterizer {
public:
    // pattern: runs of pixels on and off, empty for a solid pen. gap: what the
    // off pixels get, nothing when the background is transparent.
    HairlineRasterizer(QImage& image, const Rect& clip, TColor color, PenMode mode,
                       std::span<const uint8_t> pattern, std::optional<TColor> gap);

    // From `from` to `to`, `to` left out. The pattern carries on from the
    // previous line, as it does along one polyline.
    void line(QPoint from, QPoint to);

private:
    void plot(int x, int y);
    void axisLine(QPoint from, QPoint to);
    void solidLineInside(QPoint from, QPoint to);
    template <typename Draw>
    void withPenMix(Draw draw) const;

    uint8_t* bits_;
    qsizetype bytesPerLine_;
    Rect clip_;
    uint32_t penRgb_;
    std::optional<uint32_t> gapRgb_;
    PenMode mode_;
    std::span<const uint8_t> pattern_;
    size_t run_ = 0;
    int positionInRun_ = 0;
};

// The pattern of a cosmetic pen style, in pixels on and off (empty when solid).
std::span<const uint8_t> penPattern(PenStyle style);

} // namespace ui
