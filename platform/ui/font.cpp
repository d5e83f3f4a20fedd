#include "platform/ui/font.h"

#include "platform/ui/system_fonts.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr int pixelsPerInch = 96;
constexpr int pointsPerInch = 72;

// Integer a * b / c rounded half away from zero, as the class library scales sizes.
int mulDiv(int a, int b, int c) {
    return int(std::lround(double(a) * double(b) / double(c)));
}

QFont baseFont(const Font& font, int pixelSize) {
    pixelSize = std::max(1, pixelSize);
    QFont result(drawnFamily(font.Name, pixelSize));
    result.setPixelSize(pixelSize);
    result.setBold((font.Style & fsBold) != 0);
    result.setItalic((font.Style & fsItalic) != 0);
    result.setKerning(false);
    result.setHintingPreference(QFont::PreferFullHinting);
    result.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    return result;
}

// The largest pixel size whose cell (ascent + descent) is not taller than the
// height asked for; a bitmap face answers its one size for several requests.
QFont fontForCellHeight(const Font& font, int cellHeight) {
    int pixelSize = cellHeight;
    QFont result = baseFont(font, pixelSize);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int height = QFontMetrics(result).height();
        if (height <= cellHeight || pixelSize <= 1) {
            break;
        }
        const int smaller = mulDiv(pixelSize, cellHeight, height);
        pixelSize = smaller < pixelSize ? smaller : pixelSize - 1;
        result = baseFont(font, pixelSize);
    }
    return result;
}

} // namespace

int Font::Size() const {
    return -mulDiv(Height, pointsPerInch, pixelsPerInch);
}

void Font::SetSize(int points) {
    Height = -mulDiv(points, pixelsPerInch, pointsPerInch);
}

QFont toQFont(const Font& font) {
    if (font.Height > 0) {
        return fontForCellHeight(font, font.Height);
    }
    return baseFont(font, font.Height < 0 ? -font.Height : -Font{}.Height);
}

} // namespace ui
