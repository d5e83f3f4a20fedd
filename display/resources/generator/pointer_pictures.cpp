#include "display/resources/generator/analyzer_pictures.h"

namespace display::generator {

// Every pointer has its tip on column 0, where the analyzer places it under its column of
// the screen (left edge, centre, last column); row y (0 at the tip) covers columns 0 to 2y.
QImage pointerPicture(PointerKind kind) {
    QImage picture(pointerSize, QImage::Format_RGB32);
    picture.fill(stripBackground);
    const QRgb colour = kind == PointerKind::Middle ? centrePointerColour : edgePointerColour;
    for (int y = 0; y < pointerSize.height(); ++y) {
        for (int x = 0; x < pointerSize.width() && x <= y * 2; ++x) {
            picture.setPixel(x, y, colour);
        }
    }
    return picture;
}

} // namespace display::generator
