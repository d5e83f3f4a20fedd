#pragma once

#include "platform/ui/label.h"
#include "platform/ui/win_control.h"

// A panel: a windowed area in its colour with a raised or sunken edge and an optional
// centred caption, on which other controls sit.
namespace ui {

enum BevelCut { bvNone, bvLowered, bvRaised };

class Panel : public WinControl {
public:
    explicit Panel(Component* owner);

    QString Caption() const { return Text(); }
    void SetCaption(const QString& caption) { SetText(caption); }
    BevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(BevelCut cut);
    BevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(BevelCut cut);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int width);
    ui::Alignment Alignment() const { return alignment_; }
    void SetAlignment(ui::Alignment alignment);

    void Paint() override;

private:
    BevelCut bevelOuter_ = bvRaised;
    BevelCut bevelInner_ = bvNone;
    int bevelWidth_ = 1;
    ui::Alignment alignment_ = taCenter;
};

} // namespace ui
