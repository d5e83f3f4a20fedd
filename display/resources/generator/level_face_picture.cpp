#include "display/resources/generator/pictures.h"
#include "display/resources/generator/tiny_lettering.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>
#include <string>

namespace display::generator {

namespace {

constexpr QSize pictureSize{129, 53};
// The meter draws its needle from the pixel (64, 94), whose centre is this point.
constexpr QPointF pivot{64.5, 94.5};
// The face shows above the strip of the bottom rows 49..52, which the needle never
// reaches; the strip carries the unit.
constexpr int bezel = 2;
constexpr int stripTop = 49;
// The scale lies where the needle's tip sweeps: the black needle ends 66 pixels
// from the pivot and its bright tip 78.
constexpr double scaleRadius = 67;
constexpr double minorTickEnd = 72;
constexpr double majorTickEnd = 76;
constexpr double numberRadius = 83;

const QColor ink(0x1E, 0x1C, 0x1A);
const QColor hotInk(0xC4, 0x24, 0x1C);
const QColor bezelColour(0x38, 0x38, 0x3A);
const QColor labelInk(0xE6, 0xE2, 0xD6);

// The needle's angle from upright for a level in dB: 9 degrees per 10 dB up to
// 40 dB, 9 degrees per 20 dB above.
double needleDegrees(int decibels) {
    return decibels <= 40 ? (decibels - 40) * 0.9 : (decibels - 40) * 0.45;
}

QPointF onRadius(double degrees, double radius) {
    const double angle = degrees * std::numbers::pi / 180;
    return pivot + QPointF(radius * std::sin(angle), -radius * std::cos(angle));
}

QPainterPath scaleArc(double fromDegrees, double toDegrees, double radius) {
    QPainterPath arc;
    const QRectF circle(pivot.x() - radius, pivot.y() - radius, 2 * radius, 2 * radius);
    // Qt counts angles counter-clockwise from three o'clock.
    arc.arcMoveTo(circle, 90 - fromDegrees);
    arc.arcTo(circle, 90 - fromDegrees, fromDegrees - toDegrees);
    return arc;
}

void paintFace(QPainter& painter) {
    painter.fillRect(QRect(QPoint(0, 0), pictureSize), bezelColour);
    const QRect face(bezel, bezel, pictureSize.width() - 2 * bezel, stripTop - bezel);
    painter.fillRect(face, QColor::fromRgb(meterFaceColour));
    // The bezel's shade falls on the face's top and left edges.
    painter.fillRect(QRect(face.left(), face.top(), face.width(), 1), QColor(0xC8, 0xC2, 0xB0));
    painter.fillRect(QRect(face.left(), face.top() + 1, face.width(), 1), QColor(0xE0, 0xDA, 0xC6));
    painter.fillRect(QRect(face.left(), face.top(), 1, face.height()), QColor(0xD6, 0xD0, 0xBC));
}

void paintScale(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, 1.0, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(scaleArc(needleDegrees(-10), needleDegrees(120), scaleRadius));
    // The top of the range, where the lamp's threshold usually lies, in red.
    painter.setPen(QPen(hotInk, 3.0, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(scaleArc(needleDegrees(100), needleDegrees(120), scaleRadius + 1.5));

    // A tick every 4.5 degrees: 5 dB below 40 dB, 10 dB above; the long ones at
    // -10, 0, 10, 20, 30, 40, 60, 80, 100 and 120 dB.
    for (int step = 0; step <= 18; ++step) {
        const double degrees = -45 + 4.5 * step;
        const bool major = step % 2 == 0;
        painter.setPen(QPen(ink, major ? 1.3 : 1.0, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(onRadius(degrees, scaleRadius - 0.5),
                         onRadius(degrees, major ? majorTickEnd : minorTickEnd));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void paintNumbers(QImage& picture) {
    for (const int decibels : {0, 20, 40, 60, 80, 100, 120}) {
        const std::string digits = std::to_string(decibels);
        const QSize size = scaleNumberSize(digits);
        const QPointF centre = onRadius(needleDegrees(decibels), numberRadius);
        const QPoint topLeft(static_cast<int>(std::lround(centre.x() - size.width() / 2.0)),
                             static_cast<int>(std::lround(centre.y() - size.height() / 2.0)));
        drawScaleNumber(picture, topLeft, digits, decibels >= 100 ? hotInk : ink);
    }
}

void paintUnitStrip(QImage& picture) {
    const QPoint topLeft((pictureSize.width() - decibelLabelSize.width()) / 2, stripTop);
    drawDecibelLabel(picture, topLeft, labelInk);
}

} // namespace

QImage levelFacePicture() {
    QImage picture(pictureSize, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        paintFace(painter);
        paintScale(painter);
    }
    paintNumbers(picture);
    paintUnitStrip(picture);
    return picture;
}

} // namespace display::generator
