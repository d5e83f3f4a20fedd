#pragma once

#include "display/sm_graphic_control.h"

#include <QString>

// A text button of the analyzer window, also used as a readout. Three looks: plain
// (text in Color on PenColor), checked (text in PenColor on Color) and default (a
// darker face and a text with a shadow one pixel right and down); Framed draws the
// face's border. Text and Checked change the picture only while the button is visible;
// showing it again paints them.
namespace display {

class TBiText : public TSmGraphicControl {
public:
    // The text holds at most this many characters; more are cut off.
    static constexpr int kMaxTextLength = 255;

    explicit TBiText(ui::Component* owner);

    QString Text() const override { return FText; }
    void SetText(const QString& value) override;
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool Framed() const { return FFramed; }
    void SetFramed(bool value);

    void Paint() override;

private:
    QString FText;
    bool FChecked = false;
    bool FDefault = false;
    bool FFramed = false;
};

} // namespace display
