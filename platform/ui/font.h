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

// The Qt font that draws this font: unantialiased, unhinted, no kerning, its
// pixel size chosen so that a positive height gives exactly that cell height.
QFont toQFont(const Font& font);

} // namespace ui
