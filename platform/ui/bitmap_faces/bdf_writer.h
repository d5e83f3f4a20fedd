#pragma once

#include "platform/ui/bitmap_faces/bitmap_face.h"

#include <string>

namespace ui::generator {

// The face as a BDF font file, for 96 pixels per inch. The character set is declared
// as ISO 10646, without which FreeType refuses the file; every glyph carries the
// whole cell, so that a renderer places it exactly where the cell lies.
std::string bdfText(const BitmapFace& face);

} // namespace ui::generator
