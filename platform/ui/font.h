#pragma once

#include "platform/ui/color.h"

#include <QFont>
#include <QString>
#include <cstdint>

// The font selected into a canvas. Height follows the class library: a negative
// height is the character height in pixels, a positive one the height of the
// whole text cell (what TextHeight answers); Size is in points at 96 pixels an inch.
namespace ui {

enum FontStyle : uint8_t {
    fsBold = 1,
    fsItalic = 2,
};
using FontStyles = uint8_t;

struct Font {
    QString Name = QStringLiteral("MS Sans Serif");
    int Height = -11;
    TColor Color = clWindowText;
    FontStyles Style = 0;

    int Size() const;
    void SetSize(int points);

    bool operator==(const Font&) const = default;
};

// The Qt font that draws this font: unantialiased, no kerning. A positive
// height takes the largest whole pixel size whose cell is not taller: exactly
// that height for the bitmap faces, and for a scalable face, whose cell grows
// in steps, sometimes a pixel less.
QFont toQFont(const Font& font);

} // namespace ui
