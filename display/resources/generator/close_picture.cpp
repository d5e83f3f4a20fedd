#include "display/resources/generator/pictures.h"

#include <QPainter>

namespace display::generator {

namespace {

constexpr QSize pictureSize{16, 16};
constexpr QRgb faceColour = qRgb(0xC0, 0x20, 0x18);
constexpr QRgb rimColour = qRgb(0x60, 0x08, 0x04);
constexpr QRgb crossColour = qRgb(0xFF, 0xFF, 0xFF);

} // namespace

// A red square button with a white cross, on the panel colour, drawn pixel-exact so that
// it stays sharp at its small size.
QImage closePicture() {
    QImage picture(pictureSize, QImage::Format_RGB32);
    picture.fill(panelColour);
    QPainter painter(&picture);
    painter.setPen(QColor::fromRgb(rimColour));
    painter.setBrush(QColor::fromRgb(faceColour));
    painter.drawRect(1, 1, 13, 13);
    painter.setPen(QPen(QColor::fromRgb(crossColour), 2));
    painter.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
    painter.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
    return picture;
}

} // namespace display::generator
