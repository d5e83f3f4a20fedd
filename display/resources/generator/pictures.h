#pragma once

#include <QImage>
#include <QRgb>

// The pictures of the level meter and the tuning knob, drawn in full colour; the
// picture generator reduces each to 256 colours before it writes it.
namespace display::generator {

// The panel the knob stands on: the face colour of buttons and panels.
inline constexpr QRgb panelColour = qRgb(0xD4, 0xD0, 0xC8);
// The meter's face. The lamps are copied onto it opaque, so their corners take it.
inline constexpr QRgb meterFaceColour = qRgb(0xF2, 0xEC, 0xD8);
// The knob's cap, flat where the dimple travels: the dimple picture is copied opaque
// over it and carries the same colour round its disc.
inline constexpr QRgb knobCapColour = qRgb(0x3A, 0x3E, 0x44);

// "LEVEL", 129 by 53.
QImage levelFacePicture();
// "LED_ON" and "LED_OFF", 14 by 14.
QImage lampPicture(bool lit);

// "CLOSE", 16 by 16: the close image of the settings panel.
QImage closePicture();

// The knob's two looks: its own control picks one by its tag.
enum class KnobLook {
    Graphite, // "VL256_1BACK": a dark fluted skirt
    Aluminium // "VL256_2BACK": a bright fluted skirt
};
// "VL256_1BACK" and "VL256_2BACK", 65 by 65.
QImage knobPicture(KnobLook look);
// "VL256PP", 13 by 13.
QImage dimplePicture();

} // namespace display::generator
