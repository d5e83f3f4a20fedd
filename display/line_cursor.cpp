/*
 * Keeps one cursor's value and pen, limits values to its screen's picture, and reports changes
 * through OnChange.
 */
#include "display/line_cursor.h"

#include "display/crt_screen.h"

namespace display {

int TLineCursor::limited(int value) const {
    if (FParent == nullptr) {
        return value;
    }
    // A horizontal cursor is a row limited to 0..Height-1 and a vertical one a column limited to
    // 0..Width-1. On an empty screen the limit falls to 0.
    const int highest = FKind == lsHorizontal ? FParent->Height() - 1 : FParent->Width() - 1;
    if (value > highest) {
        value = highest;
    }
    return value < 0 ? 0 : value;
}

void TLineCursor::SetValue(int value) {
    // The unlimited value is compared with the stored one. So writing 500 again to a cursor held
    // at 399 is limited, reported and resets ValueEx again.
    if (value == FValue) {
        return;
    }
    FValue = limited(value);
    FValueEx = FValue;
    Changed();
}

void TLineCursor::SetValueEx(int value) {
    if (value != FValueEx) {
        FValueEx = limited(value);
    }
}

void TLineCursor::SetVisible(bool value) {
    if (value != FVisible) {
        FVisible = value;
        Changed();
    }
}

void TLineCursor::SetColor(ui::TColor value) {
    if (value != FColor) {
        FColor = value;
        Changed();
    }
}

void TLineCursor::SetStyle(ui::PenStyle value) {
    if (value != FStyle) {
        FStyle = value;
        Changed();
    }
}

void TLineCursor::SetMode(ui::PenMode value) {
    if (value != FMode) {
        FMode = value;
        Changed();
    }
}

void TLineCursor::Assign(const TLineCursor& value) {
    FColor = value.FColor;
    FVisible = value.FVisible;
    // ValueEx, style and mode are not copied.
    FValue = value.FValue;
}

void TLineCursor::Changed() {
    if (OnChange) {
        OnChange(this);
    }
}

} // namespace display
