#pragma once

#include <QByteArray>
#include <QImage>
#include <filesystem>
#include <stdexcept>

// Windows bitmap files, the form in which the post saves its pictures and
// reads its scales. Written uncompressed and bottom-up at 1, 4, 8, 24 or 32
// bits per pixel; read at 1, 4, 8, 16, 24 and 32 bits, bottom-up or top-down,
// with any of the usual headers. A file that is not a bitmap, is cut short or
// contradicts itself gives a BmpError, never a half-made picture.
namespace ui {

class BmpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BmpImage {
    // Format_Indexed8 with the file's palette (padded to 2^depth colours) for
    // depths up to 8, Format_RGB32 above.
    QImage image;
    int bitsPerPixel = 0;
};

// depth 1 reduces the picture to black and white (a pixel at least half bright
// is white); 4 and 8 keep up to 16 and 256 colours exactly, and map more to the
// nearest of a fixed palette.
QByteArray encodeBmp(const QImage& image, int bitsPerPixel);
BmpImage decodeBmp(const QByteArray& file);

void writeBmpFile(const std::filesystem::path& path, const QImage& image, int bitsPerPixel);
BmpImage readBmpFile(const std::filesystem::path& path);

} // namespace ui
