/*
 * Registers one solid-colour override per program bitmap, each at the size the program expects,
 * held in a member deque so they stay in place and all end with this object.
 */
#include "display/testing/synthetic_pictures.h"

namespace synthetic {

namespace {

QImage plain(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

SyntheticPictures::SyntheticPictures() {
    overrides_.emplace_back("LEVEL", plain(129, 53, meterFace));
    overrides_.emplace_back("LED_ON", plain(14, 14, lampOn));
    overrides_.emplace_back("LED_OFF", plain(14, 14, lampOff));
    overrides_.emplace_back("VL256_1BACK", plain(65, 65, knob));
    overrides_.emplace_back("VL256_2BACK", plain(65, 65, knob));
    overrides_.emplace_back("VL256PP", plain(13, 13, dimple));
}

} // namespace synthetic
