#pragma once

#include <QImage>
#include <QRgb>

#include <vector>

namespace display::generator {

// The picture as 256 colours or fewer, the form the meter's and the knob's bitmaps
// take. A picture with few enough colours keeps every one exactly; otherwise the
// colours are reduced by median cut. The colours pinned are kept exactly either way:
// the flat areas whose value other pictures and the controls rely on.
QImage toIndexedColours(const QImage& picture, const std::vector<QRgb>& pinned);

} // namespace display::generator
