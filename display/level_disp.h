#pragma once

#include "display/sm_custom_control.h"

#include "platform/ui/rect.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The needle meter of the received level in dB, with a lamp that lights while the last
// level lies above a threshold. The needle shows the moving mean of the last Average
// values. The face and the lamps are the program's bitmaps "LEVEL", "LED_ON" and
// "LED_OFF", loaded when the window is made; the meter then takes the face's size.
namespace display {

class TLevelDisp : public TSmCustomControl {
public:
    explicit TLevelDisp(ui::Component* owner);

    int Value() const { return FValue; }
    // Takes a level in whole dB (below -10 counts as -10) into the mean, shows it at
    // once and raises OnChange. The face is drawn again only when the needle, the
    // readout or the lamp would show something else.
    void SetValue(int value);
    // The lamp lights for a last value above it; limited to 0..120.
    int OverPorog() const { return FOverPorog; }
    void SetOverPorog(int value);
    // How many values the mean takes, 1..31. A change clears the values kept.
    int Average() const { return FAverage; }
    void SetAverage(int value);
    // The mean that the needle shows.
    int AverValue() const { return FAverValue; }

    void Paint() override;

    ui::NotifyEvent OnChange;

protected:
    // Loads the pictures and takes the face's size. Throws ui::ResourceNotFound when
    // one of them is missing.
    void CreateWnd() override;

private:
    // What a picture of the meter shows of its values.
    struct Shown {
        int mean;
        bool lampOn;
        std::optional<int> readout;
        bool operator==(const Shown&) const = default;
    };
    Shown shownNow() const { return {FAverValue, FValue > FOverPorog, FSValueMean}; }
    void drawNeedle();

    QImage FBackgr;
    QImage FLedOn;
    QImage FLedOff;
    // The needle stays off the bottom rows of the face; the text may use the whole
    // control.
    ui::Rect FLineRGN;
    ui::Rect FComRGN;
    int FOverPorog = 0;
    int FValue = 0;
    QString FSValue;
    // The mean FSValue was written for; none before the first value.
    std::optional<int> FSValueMean;
    int FAverValue = 0;
    int FAverage = 1;
    std::array<int32_t, 32> FGlideValue{};
    int FIndex = 0;
    // What the last picture showed; none before the first.
    std::optional<Shown> FPainted;
};

} // namespace display
