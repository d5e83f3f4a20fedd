#include "display/resources/generator/analyzer_pictures.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace display::generator {

namespace {

struct FlagColours {
    QRgb field;
    QRgb wave;
    QRgb hoist; // the stripe along the staff
};

FlagColours coloursOf(int entry) {
    switch (entry) {
    case 0:
        return {qRgb(0x90, 0x90, 0x90), qRgb(0x50, 0x50, 0x50), qRgb(0x60, 0x60, 0x60)};
    case 1:
        return {qRgb(0xC0, 0x10, 0x10), qRgb(0xFF, 0xFF, 0xFF), qRgb(0x80, 0x00, 0x00)};
    case 5:
        return {qRgb(0x00, 0x00, 0x80), qRgb(0xFF, 0xD0, 0x00), qRgb(0xFF, 0xFF, 0xFF)};
    default:
        throw std::invalid_argument("the main bar has flags 0, 1 and 5 only");
    }
}

} // namespace

// A field with a stripe along the staff and a wave, two periods of a sine, three
// pixels thick across its middle: the short waves the post listens to.
QImage flagPicture(int entry) {
    const FlagColours colours = coloursOf(entry);
    QImage picture(flagSize, QImage::Format_RGB32);
    picture.fill(colours.field);
    for (int y = 0; y < flagSize.height(); ++y) {
        for (int x = 0; x < 6; ++x) {
            picture.setPixel(x, y, colours.hoist);
        }
    }
    const int waveWidth = flagSize.width() - 10;
    for (int x = 0; x < waveWidth; ++x) {
        const double phase = 4 * std::numbers::pi * x / waveWidth;
        const int centre =
            flagSize.height() / 2 + static_cast<int>(std::lround(8 * std::sin(phase)));
        for (int y = centre - 1; y <= centre + 1; ++y) {
            picture.setPixel(8 + x, y, colours.wave);
        }
    }
    return picture;
}

} // namespace display::generator
