#pragma once

#include <QRegion>

// The class library's frames and shapes leave their parent showing where they draw
// nothing; a widget does that through its mask.
namespace ui {

// The ring of the given width just inside the rectangle: the whole rectangle when the
// ring leaves no inside.
QRegion frameRegion(const QRect& rect, int width);

} // namespace ui
