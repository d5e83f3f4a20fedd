#pragma once

#include "platform/ui/bitmap_faces/glyph_bitmap.h"

#include <string>
#include <vector>

namespace ui::generator {

// A fixed-pitch bitmap face: every glyph fills one character cell and advances by
// its width, so that columns of readouts line up.
struct BitmapFace {
    struct Glyph {
        char32_t character;
        GlyphBitmap bitmap;
    };

    std::string family;
    int cellWidth = 0;
    int cellHeight = 0;
    int ascent = 0;
    char32_t defaultCharacter = 0; // what a missing character is drawn as
    std::vector<Glyph> glyphs;
};

} // namespace ui::generator
