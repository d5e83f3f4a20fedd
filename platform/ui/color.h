#pragma once

#include <QColor>
#include <QRgb>
#include <cstdint>

// Colours as the system stores and persists them: 0x00BBGGRR, red in the low byte.
// Values with the top byte 0xFF name a system colour, resolved by ColorToRGB.
namespace ui {

struct TColor {
    uint32_t value = 0;

    constexpr TColor() = default;
    constexpr explicit TColor(uint32_t bgr) : value(bgr) {}
    static constexpr TColor fromRgb(uint8_t r, uint8_t g, uint8_t b) {
        return TColor(uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16);
    }

    constexpr uint8_t red() const { return uint8_t(value); }
    constexpr uint8_t green() const { return uint8_t(value >> 8); }
    constexpr uint8_t blue() const { return uint8_t(value >> 16); }
    constexpr bool isSystemColor() const { return (value & 0xFF000000u) == systemColorFlag; }

    bool operator==(const TColor&) const = default;

    static constexpr uint32_t systemColorFlag = 0xFF000000u;
};

// The named colours.
inline constexpr TColor clBlack{0x000000};
inline constexpr TColor clMaroon{0x000080};
inline constexpr TColor clGreen{0x008000};
inline constexpr TColor clOlive{0x008080};
inline constexpr TColor clNavy{0x800000};
inline constexpr TColor clPurple{0x800080};
inline constexpr TColor clTeal{0x808000};
inline constexpr TColor clGray{0x808080};
inline constexpr TColor clSilver{0xC0C0C0};
inline constexpr TColor clRed{0x0000FF};
inline constexpr TColor clLime{0x00FF00};
inline constexpr TColor clYellow{0x00FFFF};
inline constexpr TColor clBlue{0xFF0000};
inline constexpr TColor clFuchsia{0xFF00FF};
inline constexpr TColor clAqua{0xFFFF00};
inline constexpr TColor clWhite{0xFFFFFF};
inline constexpr TColor clMoneyGreen{0xC0DCC0};
inline constexpr TColor clSkyBlue{0xF0CAA6};
inline constexpr TColor clCream{0xF0FBFF};
inline constexpr TColor clMedGray{0xA4A0A0};
inline constexpr TColor clLtGray{0xC0C0C0};
inline constexpr TColor clDkGray{0x808080};

// The system colours, numbered as the original platform numbered its display
// elements, so that a value persisted by an existing post still names the same one.
inline constexpr TColor clScrollBar{TColor::systemColorFlag | 0};
inline constexpr TColor clBackground{TColor::systemColorFlag | 1};
inline constexpr TColor clActiveCaption{TColor::systemColorFlag | 2};
inline constexpr TColor clInactiveCaption{TColor::systemColorFlag | 3};
inline constexpr TColor clMenu{TColor::systemColorFlag | 4};
inline constexpr TColor clWindow{TColor::systemColorFlag | 5};
inline constexpr TColor clWindowFrame{TColor::systemColorFlag | 6};
inline constexpr TColor clMenuText{TColor::systemColorFlag | 7};
inline constexpr TColor clWindowText{TColor::systemColorFlag | 8};
inline constexpr TColor clCaptionText{TColor::systemColorFlag | 9};
inline constexpr TColor clActiveBorder{TColor::systemColorFlag | 10};
inline constexpr TColor clInactiveBorder{TColor::systemColorFlag | 11};
inline constexpr TColor clAppWorkSpace{TColor::systemColorFlag | 12};
inline constexpr TColor clHighlight{TColor::systemColorFlag | 13};
inline constexpr TColor clHighlightText{TColor::systemColorFlag | 14};
inline constexpr TColor clBtnFace{TColor::systemColorFlag | 15};
inline constexpr TColor clBtnShadow{TColor::systemColorFlag | 16};
inline constexpr TColor clGrayText{TColor::systemColorFlag | 17};
inline constexpr TColor clBtnText{TColor::systemColorFlag | 18};
inline constexpr TColor clInactiveCaptionText{TColor::systemColorFlag | 19};
inline constexpr TColor clBtnHighlight{TColor::systemColorFlag | 20};
inline constexpr TColor cl3DDkShadow{TColor::systemColorFlag | 21};
inline constexpr TColor cl3DLight{TColor::systemColorFlag | 22};
inline constexpr TColor clInfoText{TColor::systemColorFlag | 23};
inline constexpr TColor clInfoBk{TColor::systemColorFlag | 24};

// A plain colour for any colour: system colours become the colour they stand for
// (an unknown system colour becomes black). Masking and drawing work on the result.
TColor ColorToRGB(TColor color);

// Conversions at the boundary with Qt; system colours are resolved first.
QRgb toQRgb(TColor color);
QColor toQColor(TColor color);
TColor fromQRgb(QRgb rgb);
TColor fromQColor(const QColor& color);

} // namespace ui
