#include "display/resources/generator/analyzer_pictures.h"

namespace display::generator {

// Row y (0 at the tip) covers y + 1 columns from the tip's edge for the edge pointers,
// and the columns within y of the centre for the centre pointer.
QImage pointerPicture(PointerKind kind) {
    QImage picture(pointerSize, QImage::Format_RGB32);
    picture.fill(stripBackground);
    const QRgb colour = kind == PointerKind::Middle ? centrePointerColour : edgePointerColour;
    const int last = pointerSize.width() - 1;
    for (int y = 0; y < pointerSize.height(); ++y) {
        for (int x = 0; x <= last; ++x) {
            bool inside = false;
            switch (kind) {
            case PointerKind::Left:
                inside = x <= y * 2;
                break;
            case PointerKind::Right:
                inside = last - x <= y * 2;
                break;
            case PointerKind::Middle:
                inside = std::abs(x - last / 2) <= y;
                break;
            }
            if (inside) {
                picture.setPixel(x, y, colour);
            }
        }
    }
    return picture;
}

} // namespace display::generator
