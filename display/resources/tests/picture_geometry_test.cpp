// The program's pictures against the geometry of the controls that draw with them:
// where the meter's needle pivots and sweeps, where its lamp is copied, and where
// the knob's dimple travels.
#include "platform/ui/resource_bitmaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

namespace {

using ui::resourceBitmap;

QRgb colourAt(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFFu;
}

int lightness(QRgb colour) {
    return qGray(colour);
}

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

// The meter's needle: drawn from the pixel (64, 94), black to 66 pixels out, its
// tip to 78; only rows 0 to 48 show it. Angles from upright, positive to the right.
constexpr QPoint pivot{64, 94};
constexpr int lowestNeedleRow = 48;

QPoint needlePixel(double degrees, double radius) {
    return {pivot.x() + static_cast<int>(std::lround(radius * std::sin(radians(degrees)))),
            pivot.y() - static_cast<int>(std::lround(radius * std::cos(radians(degrees))))};
}

TEST(LevelPictureTest, FaceIsLightWhereverTheBlackNeedleShows) {
    const QImage face = resourceBitmap("LEVEL");
    // From the lowest level to beyond the top of the scale, short of the scale itself.
    for (double degrees = -45; degrees <= 40.5; degrees += 0.25) {
        for (int radius = 0; radius <= 64; ++radius) {
            const QPoint pixel = needlePixel(degrees, radius);
            if (pixel.y() > lowestNeedleRow) {
                continue;
            }
            ASSERT_GE(lightness(colourAt(face, pixel.x(), pixel.y())), 200)
                << "at " << degrees << " degrees, " << radius << " pixels out";
        }
    }
}

// The long ticks mark the levels at the needle's own angles: 9 degrees per 10 dB up
// to 40 dB, 9 degrees per 20 dB above; short ticks halve the steps and stop sooner.
TEST(LevelPictureTest, LongTicksStandAtTheNeedlesAnglesForTheScalesLevels) {
    const QImage face = resourceBitmap("LEVEL");
    const auto darkestNear = [&face](QPoint pixel) {
        int darkest = 255;
        for (const QPoint step :
             {QPoint(0, 0), QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            darkest = std::min(
                darkest, lightness(colourAt(face, pixel.x() + step.x(), pixel.y() + step.y())));
        }
        return darkest;
    };
    const struct {
        int decibels;
        double degrees;
    } ticks[] = {{-10, -45}, {0, -36}, {10, -27}, {20, -18}, {30, -9},
                 {40, 0},    {60, 9},  {80, 18},  {100, 27}, {120, 36}};
    for (const auto& tick : ticks) {
        EXPECT_LT(darkestNear(needlePixel(tick.degrees, 74)), 100) << tick.decibels << " dB";
        EXPECT_GE(lightness(colourAt(face, needlePixel(tick.degrees + 4.5, 74).x(),
                                     needlePixel(tick.degrees + 4.5, 74).y())),
                  200)
            << "past " << tick.decibels << " dB";
    }
}

// The lamp is copied opaque to (110, 10); no square may show round it.
TEST(LevelPictureTest, LampsSitOnAPlainPatchOfTheirOwnCornerColour) {
    const QImage face = resourceBitmap("LEVEL");
    const QRgb plain = colourAt(face, 110, 10);
    for (int y = 9; y <= 24; ++y) {
        for (int x = 109; x <= 124; ++x) {
            ASSERT_EQ(colourAt(face, x, y), plain) << "at (" << x << ", " << y << ")";
        }
    }
    for (const char* name : {"LED_ON", "LED_OFF"}) {
        const QImage lamp = resourceBitmap(name);
        for (const QPoint corner : {QPoint(0, 0), QPoint(13, 0), QPoint(0, 13), QPoint(13, 13)}) {
            EXPECT_EQ(colourAt(lamp, corner.x(), corner.y()), plain) << name;
        }
    }
    const QRgb lit = colourAt(resourceBitmap("LED_ON"), 7, 7);
    const QRgb dark = colourAt(resourceBitmap("LED_OFF"), 7, 7);
    EXPECT_GT(lightness(lit), lightness(dark) + 40);
    EXPECT_GT(qRed(lit), 2 * qGreen(lit));
}

// The dimple's picture, 13 pixels square, is copied opaque with its top left at
// (23 + rnd(16 sin a), 23 - rnd(16 cos a)): its centre circles (29.5, 29.5) at 16
// pixels, and its corners reach 9.2 pixels from its centre.
constexpr QPointF knobAxis{29.5, 29.5};
constexpr double dimpleReachInner = 6.8;
constexpr double dimpleReachOuter = 25.2;

double distanceFrom(QPointF centre, int x, int y) {
    return std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
}

std::set<QRgb> dimplePathColours(const QImage& knob) {
    std::set<QRgb> colours;
    for (int y = 0; y < knob.height(); ++y) {
        for (int x = 0; x < knob.width(); ++x) {
            const double distance = distanceFrom(knobAxis, x, y);
            if (distance >= dimpleReachInner && distance <= dimpleReachOuter) {
                colours.insert(colourAt(knob, x, y));
            }
        }
    }
    return colours;
}

TEST(KnobPictureTest, BothKnobsShareOneFlatCapWhereTheDimpleTravelsAndTheDimpleSitsOnIt) {
    const QImage first = resourceBitmap("VL256_1BACK");
    const QImage second = resourceBitmap("VL256_2BACK");
    const std::set<QRgb> firstCap = dimplePathColours(first);
    ASSERT_EQ(firstCap.size(), 1u);
    EXPECT_EQ(dimplePathColours(second), firstCap);
    EXPECT_NE(first, second) << "the two knobs are two looks";

    const QRgb cap = *firstCap.begin();
    const QImage dimple = resourceBitmap("VL256PP");
    const QPointF dimpleCentre(6.5, 6.5);
    for (int y = 0; y < dimple.height(); ++y) {
        for (int x = 0; x < dimple.width(); ++x) {
            if (distanceFrom(dimpleCentre, x, y) >= 6.0) {
                ASSERT_EQ(colourAt(dimple, x, y), cap) << "at (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_LT(lightness(colourAt(dimple, 5, 5)), lightness(cap)) << "the hollow shows";
}

// Only the knob's 64 left columns show; its shadow falls toward the lower right
// onto the panel colour of the picture's corner.
TEST(KnobPictureTest, CastsItsShadowTowardTheLowerRight) {
    for (const char* name : {"VL256_1BACK", "VL256_2BACK"}) {
        const QImage knob = resourceBitmap(name);
        const int panel = lightness(colourAt(knob, 0, 0));
        double lowerRight = 0;
        double upperLeft = 0;
        int pixels = 0;
        for (int y = 0; y < knob.height(); ++y) {
            for (int x = 0; x < 64; ++x) {
                const double distance = distanceFrom(knobAxis, x, y);
                if (distance < 30 || distance > 33) {
                    continue;
                }
                if (x + 0.5 > knobAxis.x() + 8 && y + 0.5 > knobAxis.y() + 8) {
                    lowerRight += panel - lightness(colourAt(knob, x, y));
                    ++pixels;
                } else if (x + 0.5 < knobAxis.x() - 8 && y + 0.5 < knobAxis.y() - 8) {
                    upperLeft += panel - lightness(colourAt(knob, x, y));
                }
            }
        }
        ASSERT_GT(pixels, 0);
        EXPECT_GT(lowerRight / pixels, 20) << name;
        EXPECT_EQ(upperLeft, 0) << name;
    }
}

} // namespace

namespace {

// The settings panel's close image: 16 pixels square, a white cross over a red face
// that stands clear of the panel round it.
TEST(ClosePictureTest, AWhiteCrossOnARedFaceInsideThePanelColour) {
    const QImage picture = ui::resourceBitmap("CLOSE");
    ASSERT_EQ(picture.size(), QSize(16, 16));
    const QRgb panel = colourAt(picture, 0, 0);
    EXPECT_EQ(colourAt(picture, 15, 15), panel);
    EXPECT_EQ(colourAt(picture, 7, 7), 0xFFFFFFu);
    EXPECT_EQ(colourAt(picture, 4, 4), 0xFFFFFFu);
    const QRgb face = colourAt(picture, 7, 3);
    EXPECT_GT(qRed(face), 2 * qGreen(face));
    EXPECT_NE(face, panel);
}

} // namespace
