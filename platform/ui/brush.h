#pragma once

#include "platform/ui/color.h"

// The brush selected into a canvas: interiors of rectangles and polygons, fills,
// the background of text and the gaps of styled lines.
namespace ui {

enum BrushStyle { bsSolid, bsClear };

struct Brush {
    TColor Color = clWhite;
    BrushStyle Style = bsSolid;

    bool operator==(const Brush&) const = default;
};

} // namespace ui
