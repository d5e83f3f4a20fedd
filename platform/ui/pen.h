#pragma once

#include "platform/ui/color.h"

// The pen selected into a canvas: what lines, polylines and outlines are drawn with.
namespace ui {

enum PenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };

// How the pen's colour meets the picture: copy it, or combine it with what is
// there. An exclusive-or line drawn twice leaves the picture as it was.
enum PenMode {
    pmCopy,   // the pen's colour
    pmXor,    // pen xor picture
    pmNot,    // the picture inverted, whatever the pen's colour
    pmNotXor, // not (pen xor picture)
};

struct Pen {
    TColor Color = clBlack;
    PenStyle Style = psSolid;
    PenMode Mode = pmCopy;
    // 0 and 1 both draw one pixel wide; wider pens draw solid whatever the style.
    int Width = 1;

    bool operator==(const Pen&) const = default;
};

} // namespace ui
