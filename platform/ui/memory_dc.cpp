#include "platform/ui/memory_dc.h"

#include <algorithm>

namespace ui {

QImage CreateCompatibleBitmap(int width, int height) {
    QImage image(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

MemoryDC::MemoryDC(int width, int height) : image_(CreateCompatibleBitmap(width, height)) {
    setHandle(&image_);
}

// The image dies before the base class, so drawing on it must end here.
MemoryDC::~MemoryDC() {
    setHandle(nullptr);
}

const QImage& MemoryDC::image() {
    flush();
    return image_;
}

} // namespace ui
