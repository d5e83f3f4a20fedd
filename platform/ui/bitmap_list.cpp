/*
 * Holds pictures of one size in RGB32, checking each addition and signalling changed after each
 * addition or clear.
 */
#include "platform/ui/bitmap_list.h"

#include "platform/ui/resource_bitmaps.h"

#include <stdexcept>

namespace ui {

const QImage& BitmapList::Bitmap(int index) const {
    static const QImage none;
    // The null image is a function-local static, so the reference stays valid for callers.
    return index >= 0 && index < Count() ? bitmaps_[static_cast<size_t>(index)] : none;
}

void BitmapList::Add(const QImage& bitmap) {
    if (bitmap.isNull()) {
        throw std::invalid_argument("a bitmap list takes no empty picture");
    }
    // The first picture fixes the size that each later one must match.
    if (!bitmaps_.empty() && bitmap.size() != Size()) {
        throw std::invalid_argument("a bitmap list holds pictures of one size");
    }
    // Stored as RGB32 so every picture can be drawn without further conversion.
    bitmaps_.push_back(bitmap.convertToFormat(QImage::Format_RGB32));
    emit changed();
}

void BitmapList::AddResources(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        Add(resourceBitmap(name));
    }
}

void BitmapList::Clear() {
    bitmaps_.clear();
    emit changed();
}

} // namespace ui
