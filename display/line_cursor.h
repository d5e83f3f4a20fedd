#pragma once

#include "platform/ui/color.h"
#include "platform/ui/pen.h"

#include <functional>

// A cursor line of the trace screen: a column (vertical) or a height above the bottom
// edge (horizontal), drawn over the trace with its own pen, by default exclusive-or so
// that it never hides what lies beneath it.
namespace display {

class TCRTScreen;

enum TLineCursorKind : int { lsVertical, lsHorizontal };

class TLineCursor {
public:
    TLineCursor() = default;
    TLineCursor(const TLineCursor&) = delete;
    TLineCursor& operator=(const TLineCursor&) = delete;

    int Value() const { return FValue; }
    // A new value is limited to the screen's picture once the cursor has its screen
    // (before that it is kept as written), copied to ValueEx and reported.
    void SetValue(int value);
    int ValueEx() const { return FValueEx; }
    // The same limits as Value; not reported.
    void SetValueEx(int value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    ui::TColor Color() const { return FColor; }
    void SetColor(ui::TColor value);
    ui::PenStyle Style() const { return FStyle; }
    void SetStyle(ui::PenStyle value);
    ui::PenMode Mode() const { return FMode; }
    void SetMode(ui::PenMode value);

    TLineCursorKind Kind() const { return FKind; }
    TCRTScreen* Parent() const { return FParent; }
    // The screen gives a cursor its kind and itself once it is loaded.
    void SetKind(TLineCursorKind kind) { FKind = kind; }
    void SetParent(TCRTScreen* parent) { FParent = parent; }

    // Takes the colour, visibility and value of another cursor as they are stored, without
    // limits and without a report: a screen's cursor property is written this way.
    void Assign(const TLineCursor& value);
    void Changed();

    std::function<void(TLineCursor* sender)> OnChange;

private:
    int limited(int value) const;

    int FValue = 0;
    int FValueEx = 0;
    bool FVisible = false;
    ui::TColor FColor = ui::clBlack;
    ui::PenStyle FStyle = ui::psSolid;
    ui::PenMode FMode = ui::pmCopy;
    TLineCursorKind FKind = lsVertical;
    TCRTScreen* FParent = nullptr;
};

} // namespace display
