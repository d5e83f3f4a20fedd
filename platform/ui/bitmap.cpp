/*
 * Keeps a QImage with a canvas bound to it. Each change to the picture first flushes the canvas,
 * so pending drawing lands before the image is replaced, and then calls changed(), which raises
 * OnChange. The pixel format alters the pixels only at 8 bits or fewer, where the image is passed
 * through BMP encoding to cut its colours; otherwise it is just the depth used when saving.
 */
#include "platform/ui/bitmap.h"

#include "platform/ui/blit.h"
#include "platform/ui/bmp_file.h"
#include "platform/ui/memory_dc.h"

namespace ui {

namespace {

int bitsOf(PixelFormat format) {
    switch (format) {
    case pf1bit:
        return 1;
    case pf4bit:
        return 4;
    case pf8bit:
        return 8;
    case pf24bit:
        return 24;
    case pf32bit:
        break;
    }
    return 32;
}

// A file depth the enum lacks, such as 16, becomes pf32bit, so saving it again writes 32 bits.
PixelFormat formatOf(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
        return pf1bit;
    case 4:
        return pf4bit;
    case 8:
        return pf8bit;
    case 24:
        return pf24bit;
    default:
        return pf32bit;
    }
}

// A null image stays null instead of being converted, so Empty() remains true.
QImage drawable(const QImage& image) {
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Drawing on the canvas reaches OnChange through this hook, as replacing the image does.
Bitmap::Bitmap() : canvas_(image_) {
    canvas_.OnChange = [this] { changed(); };
}

Bitmap::Bitmap(int width, int height) : Bitmap() {
    image_ = CreateCompatibleBitmap(width, height);
}

Bitmap::Bitmap(const QImage& image) : Bitmap() {
    image_ = drawable(image);
}

// Delegating to the default constructor gives the copy its own canvas on its own image;
// other.image() flushes the other bitmap's pending drawing first.
Bitmap::Bitmap(const Bitmap& other) : Bitmap() {
    image_ = other.image();
    pixelFormat_ = other.pixelFormat_;
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    // Self-assignment neither flushes nor raises OnChange.
    if (this != &other) {
        canvas_.flush();
        image_ = other.image();
        pixelFormat_ = other.pixelFormat_;
        changed();
    }
    return *this;
}

// The image dies before the canvas, so drawing on it must end here.
Bitmap::~Bitmap() {
    canvas_.setHandle(nullptr);
}

const QImage& Bitmap::image() const {
    canvas_.flush();
    return image_;
}

void Bitmap::Assign(const QImage& image) {
    canvas_.flush();
    image_ = drawable(image);
    changed();
}

void Bitmap::SetSize(int width, int height) {
    // An unchanged size returns early, so OnChange is not raised.
    if (width == Width() && height == Height()) {
        return;
    }
    canvas_.flush();
    QImage resized = CreateCompatibleBitmap(width, height);
    if (!image_.isNull()) {
        // copyPixels clips to the new image, so shrinking crops the old picture and growing leaves
        // the added area as CreateCompatibleBitmap made it.
        copyPixels(resized, {0, 0, resized.width(), resized.height()}, 0, 0, image_.width(),
                   image_.height(), image_, 0, 0);
    }
    image_ = resized;
    changed();
}

void Bitmap::SetPixelFormat(ui::PixelFormat format) {
    if (format == pixelFormat_) {
        return;
    }
    pixelFormat_ = format;
    // Depths of 8 bits or fewer are encoded and decoded back so that the image holds only colours
    // the file can keep; at 24 and 32 bits only the recorded format changes.
    if (bitsOf(format) <= 8 && !image_.isNull()) {
        canvas_.flush();
        image_ = drawable(decodeBmp(encodeBmp(image_, bitsOf(format))).image);
    }
    changed();
}

void Bitmap::LoadFromFile(const std::filesystem::path& path) {
    // The file is read before anything is flushed or replaced, so a BmpError leaves the bitmap as
    // it was.
    BmpImage loaded = readBmpFile(path);
    canvas_.flush();
    image_ = drawable(loaded.image);
    pixelFormat_ = formatOf(loaded.bitsPerPixel);
    changed();
}

void Bitmap::SaveToFile(const std::filesystem::path& path) const {
    // image() flushes pending drawing, so the saved file includes it.
    writeBmpFile(path, image(), bitsOf(pixelFormat_));
}

void Bitmap::changed() {
    if (OnChange) {
        OnChange();
    }
}

} // namespace ui
