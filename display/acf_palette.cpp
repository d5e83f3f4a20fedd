#include "display/acf_palette.h"

#include <cmath>
#include <cstdint>

namespace display::acf {

namespace {

constexpr int kGreyEntries = 192;

} // namespace

ui::TColor tableColor(int entry) {
    if (entry < kGreyEntries) {
        const auto grey = static_cast<uint8_t>(std::lround(255.0 * entry / (kGreyEntries - 1)));
        return ui::TColor::fromRgb(grey, grey, grey);
    }
    return ui::TColor::fromRgb(255, 255, static_cast<uint8_t>(255 - 4 * (entry - kGreyEntries)));
}

// The product is limited before it becomes an integer: the conversion of NaN or of a
// value beyond the integer range is undefined.
int colorEntry(float value, float contrast) {
    const double product = double(value) * double(contrast);
    if (!(product >= 0.0)) {
        return kNoEntry; // negative or NaN
    }
    const double entry = std::nearbyint(product);
    return entry >= kLastEntry ? kLastEntry : static_cast<int>(entry);
}

} // namespace display::acf
