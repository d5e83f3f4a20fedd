#pragma once

#include <QString>

// The start-up check of the screen mode: the windows are laid out for at least
// 1024 by 768 pixels at 16 bits per pixel.
namespace workstation {

// The box text for a screen of that size and depth (2 to the power of the depth colours).
QString ScreenModeText(int width, int height, int bitsPerPixel);

// True when the screen (ui::screenMetrics) is large and deep enough; otherwise shows the
// box without owner and caption and answers false: the program then ends at once.
bool ScreenModeFits();

} // namespace workstation
