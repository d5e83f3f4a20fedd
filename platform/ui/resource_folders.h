#pragma once

#include <QString>
#include <QStringList>

// Where a program's own pictures and raster faces are kept. The class library has
// none of its own: the layer that owns them registers its folder (usually one under
// Qt's ":/"), and the library looks there for pictures/NAME.png (resourceBitmap) and
// installs fonts/*.bdf (SystemFonts).
namespace ui {

// Registering a folder again changes nothing. The faces of a folder registered while
// a SystemFonts lives are installed into it at once, so the order of registration and
// the application object does not matter.
void addResourceFolder(const QString& folder);

// In the order registered; an earlier folder wins where two have the same picture.
QStringList resourceFolders();

} // namespace ui
