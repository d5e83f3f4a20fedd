#pragma once

#include <QImage>
#include <QRgb>

#include <optional>
#include <string>
#include <vector>

// The analyzer window's pictures: the scale strips of its spectrum screen, the pointers
// under the screen, the faces of its push buttons; and the main bar's flags.
namespace display::generator {

inline constexpr QRgb stripBackground = qRgb(0x00, 0x00, 0x00);
inline constexpr QRgb stripLabelInk = qRgb(0x00, 0xFF, 0x00);  // lime
inline constexpr QRgb stripLabelLine = qRgb(0xC0, 0xC0, 0xC0); // silver
inline constexpr QRgb stripRuler = qRgb(0x80, 0x80, 0x00);     // olive
inline constexpr QRgb stripTick = qRgb(0xFF, 0xFF, 0xFF);

// A vertical level strip, 20 pixels wide: a label (lime, above its row) with a silver
// line on its row from the left edge, or a line alone; an olive ruler down the right
// edge with a long tick at every line and short ticks between.
inline constexpr int verticalStripWidth = 20;
inline constexpr int stripLabelLineEnd = 14; // the line covers columns 0..13
inline constexpr int stripRulerColumn = 19;
struct StripMark {
    int row;
    std::optional<std::string> label;
};
struct VerticalStrip {
    const char* name;
    int height;
    std::vector<StripMark> marks;
};
// "VSETKA_LOG2", "VSETKA_LOG3", "VSETKA_LINE2", "VSETKA_LINE3".
const std::vector<VerticalStrip>& verticalStrips();
QImage verticalStripPicture(const VerticalStrip& strip);

// A horizontal tick strip, 10 rows high: an olive band in the top 5 rows; white ticks
// through all 10 rows with 5-row marks in the columns either side, and half ticks
// through the top 5 rows. Tick k stands at column round(k × spacing), from column 0.
inline constexpr int horizontalStripHeight = 10;
inline constexpr int stripBandRows = 5;
struct HorizontalStrip {
    const char* name;
    int width;
    double fullSpacing;
    // Half ticks every halfSpacing where no full tick stands; none when 0.
    double halfSpacing;
};
// "H_SETKA11", "H_SETKA31", "H_SETKA41", "H_SETKA51".
const std::vector<HorizontalStrip>& horizontalStrips();
QImage horizontalStripPicture(const HorizontalStrip& strip);
// The columns of a strip's full ticks and of its half ticks.
std::vector<int> fullTickColumns(const HorizontalStrip& strip);
std::vector<int> halfTickColumns(const HorizontalStrip& strip);

// The pointers under the spectrum screen, 13 by 7 on black, tip up: the left edge's
// tip on column 0, the right edge's on column 12, the centre's on column 6.
inline constexpr QSize pointerSize{13, 7};
inline constexpr QRgb edgePointerColour = qRgb(0x00, 0xFF, 0xFF);   // aqua
inline constexpr QRgb centrePointerColour = qRgb(0xFF, 0xFF, 0x00); // yellow
enum class PointerKind { Left, Middle, Right };
// "POINTER_LEFT", "POINTER_MIDDLE", "POINTER_RIGHT".
QImage pointerPicture(PointerKind kind);

// The push buttons' faces, up and down; the controls write their captions over them.
enum class ButtonFace {
    Key,    // "KEY_UP", "KEY_DOWN": the keypad's digits and point, 25 by 21
    Enter,  // "ENTER_UP", "ENTER_DOWN": "Ввод" and the scan and K buttons, 70 by 22
    Start,  // "START_UP", "START_DOWN": "Старт", "Очередь", "Анализ", 70 by 22
    Record, // "RECORD_UP", "RECORD_DOWN": "Запись", "Сброс КС", 70 by 22
};
QSize buttonFaceSize(ButtonFace face);
// The face colour, on which the caption stands.
QRgb buttonFaceColour(ButtonFace face);
QImage buttonFacePicture(ButtonFace face, bool down);

// The main bar's flags, 60 by 40: the post's own flag "FLAG5" shown from the start;
// "FLAG0" and "FLAG1" the pennant lowered and raised.
inline constexpr QSize flagSize{60, 40};
QImage flagPicture(int entry);

} // namespace display::generator
