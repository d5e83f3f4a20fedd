#pragma once

#include "platform/ui/bitmap_list.h"
#include "platform/ui/form.h"
#include "platform/ui/window_description.h"

#include <QString>

#include <memory>

// The control gallery's window: every control of the class library and of the display
// controls, placed once, with made-up data, so that a look at one window (or at its
// screenshot) shows how each of them draws.
namespace gallery {

inline const QString kTitle = QStringLiteral("Галерея элементов");

// The readouts in the raster faces, by control name: what they show and in which face
// and cell height, drawn in kDigitColor on kDigitBackground.
struct DigitReadout {
    const char* name;
    const char* face;
    int cellHeight;
};
inline constexpr DigitReadout kDigitReadouts[] = {
    {"Digits12x6", "Digital Char 12x6", 12},   {"Digits12x8", "Digital Char 12x8", 12},
    {"Digits12x9", "Digital Char 12x9", 12},   {"Digits17x10", "Digital Char 17x10", 17},
    {"Digits21x14", "Digital Char 21x14", 21},
};
inline const QString kDigits = QStringLiteral("14250.5");
inline constexpr ui::TColor kDigitColor = ui::clLime;
inline constexpr ui::TColor kDigitBackground = ui::clBlack;

struct GalleryWindow {
    std::unique_ptr<ui::Form> form;
    ui::WindowControls controls;
    // The flags the bitmap image shows by index.
    std::unique_ptr<ui::BitmapList> flags;
};

// Needs the application object, whose raster faces the readouts select; registers the
// system's pictures and faces (display::installResources) for them.
GalleryWindow makeGalleryWindow();

} // namespace gallery
