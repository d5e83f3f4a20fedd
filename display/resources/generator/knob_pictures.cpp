#include "display/resources/generator/pictures.h"

#include <QConicalGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace display::generator {

namespace {

constexpr QSize knobSize{65, 65};
// The knob turns about the centre of the dimple's orbit, (29.5, 29.5), not about the
// middle of its picture: the spare columns and rows on the right and below take
// its shadow.
constexpr QPointF axis{29.5, 29.5};
constexpr double skirtRadius = 29.0;
constexpr double capRadius = 26.2;
// Every pixel whose centre lies this close to the axis is the cap's own flat colour:
// the dimple is copied opaque anywhere up to 25.2 pixels from the axis.
constexpr double flatCapRadius = 25.3;
constexpr int flutes = 48;

constexpr QSize dimpleSize{13, 13};
constexpr QPointF dimpleCentre{6.5, 6.5};
constexpr double dimpleRadius = 4.8;

struct SkirtColours {
    QColor lit;
    QColor shaded;
    QColor fluteEdge;
};

SkirtColours skirtColours(KnobLook look) {
    switch (look) {
    case KnobLook::Graphite:
        return {QColor(0x7A, 0x7E, 0x86), QColor(0x18, 0x1A, 0x1E), QColor(0x10, 0x11, 0x14)};
    case KnobLook::Aluminium:
        return {QColor(0xF6, 0xF6, 0xF4), QColor(0x80, 0x82, 0x86), QColor(0x5C, 0x5E, 0x62)};
    }
    return {};
}

void paintShadow(QPainter& painter) {
    QRadialGradient shadow(axis + QPointF(3.0, 3.5), skirtRadius + 2.5);
    shadow.setColorAt(0.0, QColor(0, 0, 0, 0x70));
    shadow.setColorAt(0.86, QColor(0, 0, 0, 0x58));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(axis + QPointF(3.0, 3.5), skirtRadius + 2.5, skirtRadius + 2.5);
}

// The fluted skirt, lit from the upper left: its shine runs round with the light,
// and a groove between each two flutes.
void paintSkirt(QPainter& painter, const SkirtColours& colours) {
    QConicalGradient shine(axis, 135);
    shine.setColorAt(0.0, colours.lit);
    shine.setColorAt(0.5, colours.shaded);
    shine.setColorAt(1.0, colours.lit);
    painter.setPen(QPen(colours.fluteEdge, 0.7));
    painter.setBrush(shine);
    painter.drawEllipse(axis, skirtRadius, skirtRadius);

    QColor groove = colours.fluteEdge;
    groove.setAlpha(0x90);
    painter.setPen(QPen(groove, 0.9, Qt::SolidLine, Qt::FlatCap));
    for (int flute = 0; flute < flutes; ++flute) {
        const double angle = 2 * std::numbers::pi * flute / flutes;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.drawLine(axis + direction * (capRadius + 0.3), axis + direction * skirtRadius);
    }
}

// The cap with a bevelled edge: bright toward the light, dark away from it.
void paintCap(QPainter& painter) {
    QConicalGradient bevel(axis, 135);
    bevel.setColorAt(0.0, QColor(0x9A, 0x9E, 0xA6));
    bevel.setColorAt(0.5, QColor(0x14, 0x15, 0x18));
    bevel.setColorAt(1.0, QColor(0x9A, 0x9E, 0xA6));
    painter.setPen(QPen(QBrush(bevel), 1.2));
    painter.setBrush(QColor::fromRgb(knobCapColour));
    painter.drawEllipse(axis, capRadius - 0.4, capRadius - 0.4);
}

void flattenCap(QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (std::hypot(x + 0.5 - axis.x(), y + 0.5 - axis.y()) <= flatCapRadius) {
                picture.setPixel(x, y, knobCapColour);
            }
        }
    }
}

} // namespace

QImage knobPicture(KnobLook look) {
    QImage picture(knobSize, QImage::Format_RGB32);
    picture.fill(QColor::fromRgb(panelColour));
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        paintShadow(painter);
        paintSkirt(painter, skirtColours(look));
        paintCap(painter);
    }
    flattenCap(picture);
    return picture;
}

// A hollow for the fingertip: in shade under its upper-left edge, catching the light
// at its lower right.
QImage dimplePicture() {
    QImage picture(dimpleSize, QImage::Format_RGB32);
    picture.fill(QColor::fromRgb(knobCapColour));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient hollow(dimpleCentre + QPointF(1.6, 1.8), dimpleRadius * 1.5,
                           dimpleCentre + QPointF(2.0, 2.2));
    hollow.setColorAt(0.0, QColor(0x5C, 0x61, 0x6A));
    hollow.setColorAt(0.45, QColor(0x2C, 0x2F, 0x34));
    hollow.setColorAt(1.0, QColor(0x12, 0x13, 0x16));
    painter.setPen(Qt::NoPen);
    painter.setBrush(hollow);
    painter.drawEllipse(dimpleCentre, dimpleRadius, dimpleRadius);
    // The rim of the hollow catches the light where it faces it.
    QConicalGradient rim(dimpleCentre, 135);
    rim.setColorAt(0.0, QColor(0x14, 0x15, 0x18));
    rim.setColorAt(0.5, QColor(0x8E, 0x93, 0x9C));
    rim.setColorAt(1.0, QColor(0x14, 0x15, 0x18));
    painter.setPen(QPen(QBrush(rim), 0.9));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(dimpleCentre, dimpleRadius, dimpleRadius);
    return picture;
}

} // namespace display::generator
