#include "display/level_disp.h"

#include "platform/core/rounding.h"

#include "platform/ui/blit.h"
#include "platform/ui/resource_bitmaps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <numeric>

namespace display {

namespace {

constexpr int kLowest = -10;
constexpr int kMaxOverPorog = 120;
constexpr int kMaxAverage = 31;
constexpr int kLampLeft = 110;
constexpr int kLampTop = 10;
// The pivot lies below the face, so that only the needle's tip sweeps over the scale.
constexpr int kPivotX = 64;
constexpr int kPivotY = 94;
constexpr double kBlackLength = 66;
constexpr double kTipLength = 78;
constexpr ui::TColor kTipColor{0x008000};
// The mean is written below the face, where it does not show at the meter's own size.
constexpr int kTextLeft = 18;
constexpr int kTextTop = 55;

// The scale is linear from -10 to 40 dB and half as steep from 40 to 120; anything
// beyond it rests the needle past the scale's end.
int scalePosition(int mean) {
    if (mean >= kLowest && mean <= 40) {
        return mean + 10;
    }
    if (mean >= 41 && mean <= 120) {
        return 50 + (mean - 40) / 2;
    }
    return 95;
}

} // namespace

TLevelDisp::TLevelDisp(ui::Component* owner) : TSmCustomControl(owner) {
    // The face's size replaces this once the window is made.
    SetBounds(Left(), Top(), 130, 130);
    SetControlStyle(ControlStyle() | ui::csReplicatable);
}

void TLevelDisp::CreateWnd() {
    TSmCustomControl::CreateWnd();
    QImage face = ui::compatibleResourceBitmap("LEVEL");
    QImage ledOn = ui::compatibleResourceBitmap("LED_ON");
    QImage ledOff = ui::compatibleResourceBitmap("LED_OFF");
    FBackgr = std::move(face);
    FLedOn = std::move(ledOn);
    FLedOff = std::move(ledOff);
    SetBounds(Left(), Top(), FBackgr.width(), FBackgr.height());
    FLineRGN = {0, 0, Width(), Height() - 4};
    FComRGN = {0, 0, Width(), Height()};
    // The size change above gave the control a new canvas: the text's looks go on it.
    TMemCanvas& canvas = Canvas();
    canvas.Font.Name = QStringLiteral("DigChar");
    canvas.Font.SetSize(8);
    canvas.Font.Color = ui::clLime;
    canvas.Brush.Color = ui::clGray;
}

void TLevelDisp::SetValue(int value) {
    value = std::max(value, kLowest);
    FGlideValue[size_t(FIndex)] = value;
    FValue = value;
    // A write position left at or beyond a lowered Average has taken its value outside
    // the mean; from here on the ring is slots 0..Average-1 again.
    if (++FIndex >= FAverage) {
        FIndex = 0;
    }
    if (FAverage >= 2) {
        const int64_t sum =
            std::accumulate(FGlideValue.begin(), FGlideValue.begin() + FAverage, int64_t{0});
        FAverValue = static_cast<int>(platform::dividedToEven(sum, FAverage));
    } else {
        FAverValue = FValue;
    }
    if (FSValueMean != FAverValue) {
        // Written over the text before, so that its memory serves again.
        char digits[16];
        const int length = std::snprintf(digits, sizeof digits, "%03d", FAverValue);
        FSValue = QLatin1StringView(digits, length);
        FSValueMean = FAverValue;
    }
    if (FPainted != shownNow()) {
        UpToDate();
    }
    if (OnChange) {
        OnChange(this);
    }
}

void TLevelDisp::SetOverPorog(int value) {
    // Compared before limiting: writing 150 over 120 still repaints.
    if (value == FOverPorog) {
        return;
    }
    FOverPorog = std::clamp(value, 0, kMaxOverPorog);
    UpToDate();
}

void TLevelDisp::SetAverage(int value) {
    if (value == FAverage) {
        return;
    }
    FAverage = std::clamp(value, 1, kMaxAverage);
    FGlideValue.fill(0);
    UpToDate();
}

void TLevelDisp::Paint() {
    // Until the window has made the pictures there is nothing to show.
    if (FBackgr.isNull()) {
        return;
    }
    TMemCanvas& canvas = Canvas();
    FPainted = shownNow();
    canvas.SetClipRect(FComRGN);
    ui::BitBlt(canvas, 0, 0, Width(), Height(), FBackgr, 0, 0);
    // The lamp follows the last value, not the mean: one level above the threshold
    // lights it at once.
    const QImage& lamp = FPainted->lampOn ? FLedOn : FLedOff;
    ui::BitBlt(canvas, kLampLeft, kLampTop, lamp.width(), lamp.height(), lamp, 0, 0);
    canvas.SetClipRect(FLineRGN);
    drawNeedle();
    // Its cell starts below a meter of the face's size, where it shows nothing.
    if (kTextTop < Height()) {
        canvas.SetClipRect(FComRGN);
        canvas.TextOut(kTextLeft, kTextTop, FSValue);
    }
}

void TLevelDisp::drawNeedle() {
    TMemCanvas& canvas = Canvas();
    // -45 degrees at -10 dB, upright at 40 dB, 36 degrees at 120 dB.
    const double angle = (scalePosition(FAverValue) - 50) * std::numbers::pi / 200;
    const double sine = std::sin(angle);
    const double cosine = std::cos(angle);
    canvas.Pen.Color = ui::clBlack;
    canvas.Pen.Mode = ui::pmCopy;
    canvas.MoveTo(kPivotX, kPivotY);
    canvas.LineTo(kPivotX + platform::roundToInt(kBlackLength * sine),
                  kPivotY - platform::roundToInt(kBlackLength * cosine));
    // The tip stays visible over dark parts of the face as well as light ones.
    canvas.Pen.Color = kTipColor;
    canvas.Pen.Mode = ui::pmXor;
    canvas.LineTo(kPivotX + platform::roundToInt(kTipLength * sine),
                  kPivotY - platform::roundToInt(kTipLength * cosine));
}

} // namespace display
