#include "platform/ui/color.h"

#include <array>

namespace ui {

namespace {

// A light grey desktop of the classic look, which the windows were designed against.
constexpr std::array<TColor, 25> systemColors = {
    TColor::fromRgb(212, 208, 200), // scroll bar
    TColor::fromRgb(58, 110, 165),  // desktop
    TColor::fromRgb(10, 36, 106),   // active caption
    TColor::fromRgb(128, 128, 128), // inactive caption
    TColor::fromRgb(212, 208, 200), // menu
    TColor::fromRgb(255, 255, 255), // window
    TColor::fromRgb(0, 0, 0),       // window frame
    TColor::fromRgb(0, 0, 0),       // menu text
    TColor::fromRgb(0, 0, 0),       // window text
    TColor::fromRgb(255, 255, 255), // caption text
    TColor::fromRgb(212, 208, 200), // active border
    TColor::fromRgb(212, 208, 200), // inactive border
    TColor::fromRgb(128, 128, 128), // application work space
    TColor::fromRgb(10, 36, 106),   // highlight
    TColor::fromRgb(255, 255, 255), // highlighted text
    TColor::fromRgb(212, 208, 200), // button face
    TColor::fromRgb(128, 128, 128), // button shadow
    TColor::fromRgb(128, 128, 128), // grey text
    TColor::fromRgb(0, 0, 0),       // button text
    TColor::fromRgb(212, 208, 200), // inactive caption text
    TColor::fromRgb(255, 255, 255), // button highlight
    TColor::fromRgb(64, 64, 64),    // 3-D dark shadow
    TColor::fromRgb(212, 208, 200), // 3-D light
    TColor::fromRgb(0, 0, 0),       // tooltip text
    TColor::fromRgb(255, 255, 225), // tooltip background
};

} // namespace

TColor ColorToRGB(TColor color) {
    if (!color.isSystemColor()) {
        return TColor(color.value & 0x00FFFFFFu);
    }
    const uint32_t index = color.value & 0x00FFFFFFu;
    return index < systemColors.size() ? systemColors[index] : clBlack;
}

QRgb toQRgb(TColor color) {
    const TColor plain = ColorToRGB(color);
    return qRgb(plain.red(), plain.green(), plain.blue());
}

QColor toQColor(TColor color) {
    return QColor::fromRgb(toQRgb(color));
}

TColor fromQRgb(QRgb rgb) {
    return TColor::fromRgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

TColor fromQColor(const QColor& color) {
    return fromQRgb(color.rgb());
}

} // namespace ui
