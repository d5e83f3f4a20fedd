#pragma once

#include "platform/ui/color.h"

// The autocorrelation view's table of 256 colours and the entry a cell's value takes.
namespace display::acf {

constexpr int kLastEntry = 255;
// What colorEntry answers for a cell shown black, outside the table.
constexpr int kNoEntry = -1;

// Entries 0..191 are greys from black to white; 192..255 keep red and green full and
// lose blue, white towards yellow.
ui::TColor tableColor(int entry);

// The entry of value times contrast, halves to even: kNoEntry for a negative or NaN
// product, kLastEntry for any beyond the table, infinities included.
int colorEntry(float value, float contrast);

} // namespace display::acf
