/*
 * Paints the meter's lamp on a 14 by 14 square filled with the meter's face colour: a chrome rim,
 * then the red lens over it, glowing when lit and dark when not, each with its glint. The face
 * colour in the corners lets the lamp be copied opaque onto the face, and the picture list pins
 * that colour so the reduction keeps it exact.
 */
#include "display/resources/generator/pictures.h"

#include <QPainter>
#include <QRadialGradient>

namespace display::generator {

namespace {

// With antialiasing the point (7, 7) is the corner shared by the four middle pixels, so each
// circle sits symmetric in the 14 pixels. The rim's outer edge, 6.4 plus half its 0.8 pen, stays
// within 6.8 of that point, which leaves a border of face colour.
constexpr QSize pictureSize{14, 14};
constexpr QPointF centre{7, 7};
constexpr double rimRadius = 6.4;
constexpr double lensRadius = 4.9;

// A chrome ring, lit from the upper left, set into the meter's face.
void paintRim(QPainter& painter) {
    QRadialGradient chrome(centre + QPointF(-2.5, -2.5), 2 * rimRadius);
    chrome.setColorAt(0.0, QColor(0xF4, 0xF4, 0xF2));
    chrome.setColorAt(0.55, QColor(0x9A, 0x9A, 0x98));
    chrome.setColorAt(1.0, QColor(0x44, 0x44, 0x46));
    painter.setPen(QPen(QColor(0x5A, 0x56, 0x4E), 0.8));
    painter.setBrush(chrome);
    painter.drawEllipse(centre, rimRadius, rimRadius);
}

void paintLens(QPainter& painter, bool lit) {
    QRadialGradient glass(centre + QPointF(-1.2, -1.4), lensRadius * 1.6);
    if (lit) {
        glass.setColorAt(0.0, QColor(0xFF, 0xE8, 0xD0));
        glass.setColorAt(0.25, QColor(0xFF, 0x5A, 0x38));
        glass.setColorAt(0.75, QColor(0xE0, 0x10, 0x08));
        glass.setColorAt(1.0, QColor(0x90, 0x04, 0x00));
    } else {
        glass.setColorAt(0.0, QColor(0x9A, 0x4A, 0x44));
        glass.setColorAt(0.35, QColor(0x64, 0x16, 0x12));
        glass.setColorAt(1.0, QColor(0x30, 0x06, 0x06));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(glass);
    painter.drawEllipse(centre, lensRadius, lensRadius);
    // The glint of the dome, brighter on a lit lamp.
    painter.setBrush(lit ? QColor(0xFF, 0xFF, 0xFF, 0xD0) : QColor(0xFF, 0xFF, 0xFF, 0x50));
    painter.drawEllipse(centre + QPointF(-1.6, -1.8), 1.3, 1.0);
}

} // namespace

QImage lampPicture(bool lit) {
    QImage picture(pictureSize, QImage::Format_RGB32);
    picture.fill(QColor::fromRgb(meterFaceColour));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRim(painter);
    paintLens(painter, lit);
    return picture;
}

} // namespace display::generator
