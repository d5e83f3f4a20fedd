#pragma once

#include "display/sm_graphic_control.h"

#include "platform/ui/picture.h"

#include <QString>

// A button or lamp of two pictures: Picture1 in Mode 0, Picture2 in Mode 1, with a
// text centred over it. Every change of Mode raises OnChange.
namespace display {

class TBiState : public TSmGraphicControl {
public:
    explicit TBiState(ui::Component* owner);

    int Mode() const { return FMode; }
    // A value other than the current one is limited to 0..1, shown at once, and
    // reported through OnChange, even when the limit leaves the mode as it was.
    void SetMode(int value);

    // Changes drawn on them or assigned to them invalidate the control.
    ui::Picture& Picture1() { return FPicture1; }
    void SetPicture1(const ui::Picture& value) { FPicture1.Assign(value); }
    ui::Picture& Picture2() { return FPicture2; }
    void SetPicture2(const ui::Picture& value) { FPicture2.Assign(value); }

    QString Text() const override { return FText; }
    void SetText(const QString& value) override;

    void Paint() override;

    ui::NotifyEvent OnChange;

private:
    ui::Picture FPicture1;
    ui::Picture FPicture2;
    int FMode = 0;
    QString FText;
};

} // namespace display
