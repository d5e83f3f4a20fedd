/*
 * Draws the push buttons' faces. Each kind has its own size and face colour. A face is a fill with
 * a black outline and a two-pixel bevel built from filled one-pixel lines, and the down state
 * swaps the light and dark bevel colours.
 */
#include "display/resources/generator/analyzer_pictures.h"

namespace display::generator {

namespace {

constexpr QRgb highlight = qRgb(0xFF, 0xFF, 0xFF);
constexpr QRgb light = qRgb(0xE4, 0xE2, 0xDC);
constexpr QRgb shadow = qRgb(0x80, 0x80, 0x80);
constexpr QRgb darkShadow = qRgb(0x40, 0x40, 0x40);
constexpr QRgb outline = qRgb(0x00, 0x00, 0x00);

// Fills the inclusive rectangle from (x1, y1) to (x2, y2), so a horizontal or vertical call draws
// a line one pixel thick; nothing is drawn when x2 < x1 or y2 < y1.
void line(QImage& picture, int x1, int y1, int x2, int y2, QRgb colour) {
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            picture.setPixel(x, y, colour);
        }
    }
}

} // namespace

QSize buttonFaceSize(ButtonFace face) {
    return face == ButtonFace::Key ? QSize(25, 21) : QSize(70, 22);
}

QRgb buttonFaceColour(ButtonFace face) {
    switch (face) {
    case ButtonFace::Key:
        return qRgb(0xC0, 0xC0, 0xC0);
    case ButtonFace::Enter:
        return qRgb(0xC8, 0xD8, 0xE8);
    case ButtonFace::Start:
        return qRgb(0xB8, 0xE0, 0xB0);
    case ButtonFace::Record:
        return qRgb(0xF0, 0xB8, 0xB0);
    }
    // Reached only for a value outside the four enumerators.
    return 0;
}

// A black outline round a raised (up) or sunken (down) bevel of two pixels; the face
// is a shade darker when down.
QImage buttonFacePicture(ButtonFace face, bool down) {
    const QSize size = buttonFaceSize(face);
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    QImage picture(size, QImage::Format_RGB32);
    const QRgb colour = buttonFaceColour(face);
    // darker(112) divides the colour's brightness by 1.12, so a down face is about a ninth darker
    // than the up one.
    picture.fill(down ? QColor::fromRgb(colour).darker(112).rgb() : colour);
    line(picture, 0, 0, right, 0, outline);
    line(picture, 0, bottom, right, bottom, outline);
    line(picture, 0, 0, 0, bottom, outline);
    line(picture, right, 0, right, bottom, outline);
    const QRgb outerTop = down ? darkShadow : highlight;
    const QRgb innerTop = down ? shadow : light;
    const QRgb outerBottom = down ? highlight : darkShadow;
    const QRgb innerBottom = down ? light : shadow;
    // The top and left bevel lines stop one pixel short, so no line covers another. On the
    // 25-by-21 key (right 24, bottom 20), the outer bottom row 19 spans columns 1..23 and the
    // outer top row 1 spans 1..22, leaving (23, 1) to the bottom-right bevel.
    line(picture, 1, bottom - 1, right - 1, bottom - 1, outerBottom);
    line(picture, right - 1, 1, right - 1, bottom - 1, outerBottom);
    line(picture, 2, bottom - 2, right - 2, bottom - 2, innerBottom);
    line(picture, right - 2, 2, right - 2, bottom - 2, innerBottom);
    line(picture, 1, 1, right - 2, 1, outerTop);
    line(picture, 1, 1, 1, bottom - 2, outerTop);
    line(picture, 2, 2, right - 3, 2, innerTop);
    line(picture, 2, 2, 2, bottom - 3, innerTop);
    return picture;
}

} // namespace display::generator
