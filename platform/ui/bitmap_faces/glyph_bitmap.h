#pragma once

#include <cstddef>
#include <vector>

namespace ui::generator {

// One glyph as the pixels of its whole character cell, top row first.
class GlyphBitmap {
public:
    GlyphBitmap(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height)) {}

    int width() const { return width_; }
    int height() const { return height_; }
    // Pixels outside the cell read as clear and are not set, so that shapes may be
    // drawn without clipping them first.
    bool at(int x, int y) const {
        return contains(x, y) && pixels_[static_cast<std::size_t>(y * width_ + x)];
    }
    void set(int x, int y) {
        if (contains(x, y)) {
            pixels_[static_cast<std::size_t>(y * width_ + x)] = true;
        }
    }

    bool operator==(const GlyphBitmap&) const = default;

private:
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    int width_;
    int height_;
    std::vector<bool> pixels_;
};

} // namespace ui::generator
