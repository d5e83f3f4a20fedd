#pragma once

#include "platform/ui/canvas.h"

#include <QImage>

// A memory device context: an image of its own, black at first, with the pen,
// brush and font selected into it (its canvas state). Block transfers move
// pictures between these and the canvases of controls.
namespace ui {

// An image that a canvas can draw on: RGB32, black. The original platform's
// "compatible" bitmap, since every device context here has this one format.
QImage CreateCompatibleBitmap(int width, int height);

class MemoryDC : public Canvas {
public:
    MemoryDC(int width, int height);
    ~MemoryDC() override;

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    // The picture, with any open drawing ended, ready to be copied or saved.
    const QImage& image();

private:
    QImage image_;
};

} // namespace ui
