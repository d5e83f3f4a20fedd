#pragma once

#include "platform/ui/canvas.h"

#include <QImage>
#include <filesystem>
#include <functional>

// A picture with a canvas of its own, the class library's bitmap. It is drawn
// on as RGB32; its pixel format is the depth it keeps its colours to and is
// saved at.
namespace ui {

enum PixelFormat { pf1bit, pf4bit, pf8bit, pf24bit, pf32bit };

class Bitmap {
public:
    Bitmap();
    Bitmap(int width, int height);
    // Any image; drawn on as RGB32 from now on.
    explicit Bitmap(const QImage& image);
    // Copies the picture and the pixel format; the canvas and OnChange stay.
    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    ~Bitmap();

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool Empty() const { return image_.isNull(); }
    // A new size keeps the picture at the top left; what is added is black.
    void SetSize(int width, int height);

    ui::Canvas& Canvas() { return canvas_; }
    // The picture, with any open drawing ended, ready to be copied.
    const QImage& image() const;
    void Assign(const QImage& image);

    ui::PixelFormat PixelFormat() const { return pixelFormat_; }
    // Fewer bits reduce the colours at once (1 bit: black and white), so that
    // what is drawn is what will be saved.
    void SetPixelFormat(ui::PixelFormat format);

    // Windows bitmap files; the file's depth becomes the pixel format. Errors
    // throw BmpError.
    void LoadFromFile(const std::filesystem::path& path);
    void SaveToFile(const std::filesystem::path& path) const;

    // Raised after every change of the picture, drawing on the canvas included.
    std::function<void()> OnChange;

private:
    void changed();

    QImage image_;
    mutable ui::Canvas canvas_;
    ui::PixelFormat pixelFormat_ = pf32bit;
};

} // namespace ui
