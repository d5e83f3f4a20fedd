#pragma once

#include "platform/ui/bitmap.h"

#include <QImage>
#include <filesystem>
#include <functional>

// A picture property of a control: it holds one graphic (a bitmap here), takes
// a copy of whatever is assigned to it, and tells its owner of every change,
// drawing on its bitmap's canvas included.
namespace ui {

class Picture {
public:
    Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // The graphic to draw; a null image while the picture is empty.
    const QImage& Graphic() const { return bitmap_.image(); }
    ui::Bitmap& Bitmap() { return bitmap_; }
    int Width() const { return bitmap_.Width(); }
    int Height() const { return bitmap_.Height(); }
    bool Empty() const { return bitmap_.Empty(); }

    void Assign(const Picture& other);
    void Assign(const ui::Bitmap& bitmap);
    void Assign(const QImage& graphic);
    void Clear() { Assign(QImage()); }

    void LoadFromFile(const std::filesystem::path& path) { bitmap_.LoadFromFile(path); }
    void SaveToFile(const std::filesystem::path& path) const { bitmap_.SaveToFile(path); }

    std::function<void()> OnChange;

private:
    ui::Bitmap bitmap_;
};

} // namespace ui
