/*
 * Decodes bitmap files. Reader makes bounds-checked little-endian reads, and readHeader checks the
 * headers and reduces them to a Header. readPalette builds colour tables for depths up to 8.
 * decodeBmp checks the pixel block, then converts each row into an indexed or RGB32 QImage.
 * readBmpFile reads the file and puts its path before any decode error.
 */
#include "platform/ui/bmp_file.h"
#include "platform/ui/bmp_headers.h"

#include "platform/core/whole_file.h"

#include <array>
#include <bit>
#include <string>

namespace ui {

namespace {

constexpr uint32_t coreHeaderSize = 12;
constexpr uint32_t compressionNone = 0;
constexpr uint32_t compressionBitFields = 3;
// Far beyond any picture of the post, and small enough that a forged size
// cannot ask for more memory than a machine has.
constexpr int64_t maxPixels = int64_t(1) << 28;

class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

    // Every range is checked with need() before its bytes are read; a failure names the part of
    // the file that is short.
    void need(qsizetype offset, qsizetype count, const char* what) const {
        if (offset < 0 || count < 0 || offset + count > bytes_.size()) {
            throw BmpError(std::string("The bitmap file is cut short in its ") + what);
        }
    }
    uint8_t u8(qsizetype offset) const { return uint8_t(bytes_[offset]); }
    // Little-endian: the byte at the lower offset is the low one.
    uint16_t u16(qsizetype offset) const { return uint16_t(u8(offset) | u8(offset + 1) << 8); }
    uint32_t u32(qsizetype offset) const {
        return uint32_t(u16(offset)) | uint32_t(u16(offset + 2)) << 16;
    }
    int32_t i32(qsizetype offset) const { return int32_t(u32(offset)); }
    const uchar* at(qsizetype offset) const {
        return reinterpret_cast<const uchar*>(bytes_.constData()) + offset;
    }

private:
    const QByteArray& bytes_;
};

struct Header {
    int width = 0;
    int height = 0; // always positive
    bool topDown = false;
    int bitsPerPixel = 0;
    uint32_t compression = compressionNone;
    uint32_t colorsUsed = 0;
    bool coreFormat = false;
    qsizetype paletteOffset = 0;
    std::array<uint32_t, 3> masks{}; // red, green, blue
};

Header readHeader(const Reader& in) {
    // The 14-byte file header plus the 4-byte size field that says which header follows.
    in.need(0, bmp_headers::kFileHeaderSize + 4, "headers");
    if (in.u8(0) != 'B' || in.u8(1) != 'M') {
        throw BmpError("Not a bitmap file: it does not begin with \"BM\"");
    }
    const uint32_t headerSize = in.u32(bmp_headers::kFileHeaderSize);
    Header header;
    if (headerSize == coreHeaderSize) {
        in.need(bmp_headers::kFileHeaderSize, coreHeaderSize, "headers");
        // The core header's width and height are unsigned 16-bit values, so its pictures are never
        // top-down.
        header.width = in.u16(18);
        header.height = in.u16(20);
        header.bitsPerPixel = in.u16(24);
        header.coreFormat = true;
        if (in.u16(22) != 1) {
            throw BmpError("The bitmap file has more than one colour plane");
        }
    } else if (headerSize >= bmp_headers::kInfoHeaderSize && headerSize <= 1024) {
        in.need(bmp_headers::kFileHeaderSize, headerSize, "headers");
        const int32_t height = in.i32(22);
        // INT32_MIN has no positive negation, so it is refused before the sign is taken.
        if (height == INT32_MIN) {
            throw BmpError("The bitmap file's height is out of range");
        }
        header.width = in.i32(18);
        header.topDown = height < 0;
        header.height = height < 0 ? -height : height;
        header.bitsPerPixel = in.u16(28);
        header.compression = in.u32(30);
        header.colorsUsed = in.u32(46);
        if (in.u16(26) != 1) {
            throw BmpError("The bitmap file has more than one colour plane");
        }
    } else {
        throw BmpError("The bitmap file's header is of an unknown kind (" +
                       std::to_string(headerSize) + " bytes)");
    }
    // The palette, or plain bit-field masks, follows directly after the header.
    header.paletteOffset = bmp_headers::kFileHeaderSize + headerSize;

    if (header.width <= 0 || header.height <= 0) {
        throw BmpError("The bitmap file's picture has no pixels");
    }
    // The product is taken in 64 bits so that a large width and height cannot overflow before the
    // comparison.
    if (int64_t(header.width) * header.height > maxPixels) {
        throw BmpError("The bitmap file's picture is too large");
    }
    switch (header.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 24:
        if (header.compression != compressionNone) {
            throw BmpError("Compressed bitmap files are not supported");
        }
        break;
    case 16:
    case 32:
        if (header.compression == compressionBitFields) {
            // Within a longer header, or just after a plain one.
            const qsizetype masksAt =
                headerSize >= bmp_headers::kInfoHeaderSize + 12
                    ? bmp_headers::kFileHeaderSize + bmp_headers::kInfoHeaderSize
                    : header.paletteOffset;
            in.need(masksAt, 12, "colour masks");
            header.masks = {in.u32(masksAt), in.u32(masksAt + 4), in.u32(masksAt + 8)};
            if (headerSize < bmp_headers::kInfoHeaderSize + 12) {
                header.paletteOffset += 12;
            }
        } else if (header.compression == compressionNone) {
            // Without bit fields, 16 bits use five bits per channel and 32 bits one byte per
            // channel.
            header.masks = header.bitsPerPixel == 16
                               ? std::array<uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                               : std::array<uint32_t, 3>{0xFF0000, 0xFF00, 0xFF};
        } else {
            throw BmpError("Compressed bitmap files are not supported");
        }
        break;
    default:
        throw BmpError("Bitmap files of " + std::to_string(header.bitsPerPixel) +
                       " bits per pixel are not supported");
    }
    return header;
}

QList<QRgb> readPalette(const Reader& in, const Header& header) {
    // Only indexed depths of at most 8 bits get here, so full is at most 256.
    const uint32_t full = 1u << header.bitsPerPixel;
    // Zero, or a count above the depth's maximum, means a full palette; a 4-bit file with
    // colorsUsed 6 reads 6 entries and leaves 10 black.
    const uint32_t stored =
        header.colorsUsed == 0 || header.colorsUsed > full ? full : header.colorsUsed;
    // Core palettes have 3-byte entries and the others 4, each stored blue, green, red.
    const int entrySize = header.coreFormat ? 3 : 4;
    in.need(header.paletteOffset, qsizetype(stored) * entrySize, "palette");
    // Indices past the stored colours show black.
    QList<QRgb> palette(qsizetype(full), qRgb(0, 0, 0));
    for (uint32_t i = 0; i < stored; ++i) {
        const qsizetype at = header.paletteOffset + qsizetype(i) * entrySize;
        palette[i] = qRgb(in.u8(at + 2), in.u8(at + 1), in.u8(at));
    }
    return palette;
}

// One colour channel out of a packed pixel, scaled to 0..255.
uint8_t channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    // For mask 0x7C00, shift is 10 and maximum 31; a field value of 16 scales to 16 * 255 / 31 =
    // 131.
    const int shift = std::countr_zero(mask);
    const uint32_t maximum = mask >> shift;
    return uint8_t(((pixel & mask) >> shift) * 255u / maximum);
}

} // namespace

BmpImage decodeBmp(const QByteArray& file) {
    const Reader in(file);
    const Header header = readHeader(in);
    const qsizetype pixelOffset = qsizetype(in.u32(10));
    // Rows are padded to four bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes.
    const qsizetype stride = ((qsizetype(header.width) * header.bitsPerPixel + 31) / 32) * 4;
    // Pixels may not start before the palette offset, so pixel data cannot lie over the headers.
    if (pixelOffset < header.paletteOffset) {
        throw BmpError("The bitmap file's pixels would begin inside its headers");
    }
    // The whole pixel block is checked once, so the row reads below need no checks of their own.
    in.need(pixelOffset, stride * header.height, "pixels");

    BmpImage result;
    result.bitsPerPixel = header.bitsPerPixel;
    const bool indexed = header.bitsPerPixel <= 8;
    result.image = QImage(header.width, header.height,
                          indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (result.image.isNull()) {
        throw BmpError("There is no memory for the bitmap file's picture");
    }
    if (indexed) {
        result.image.setColorTable(readPalette(in, header));
    }
    for (int y = 0; y < header.height; ++y) {
        // A bottom-up file stores the last picture row first.
        const int fileRow = header.topDown ? y : header.height - 1 - y;
        const uchar* row = in.at(pixelOffset + stride * fileRow);
        uchar* out = result.image.scanLine(y);
        auto* outRgb = reinterpret_cast<QRgb*>(out);
        for (int x = 0; x < header.width; ++x) {
            switch (header.bitsPerPixel) {
            case 1:
                // One bit a pixel, the leftmost pixel in the top bit.
                out[x] = (row[x / 8] >> (7 - x % 8)) & 1;
                break;
            case 4:
                // Even columns take the high nibble, odd ones the low.
                out[x] = (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF;
                break;
            case 8:
                out[x] = row[x];
                break;
            case 24:
                // Bytes are stored blue, green, red.
                outRgb[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            default: {
                const uchar* p = row + x * (header.bitsPerPixel / 8);
                // Pixels are read little-endian, two bytes at 16 bits and four at 32, then split
                // by the masks.
                const uint32_t pixel =
                    header.bitsPerPixel == 16
                        ? uint32_t(p[0] | p[1] << 8)
                        : uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
                outRgb[x] = qRgb(channel(pixel, header.masks[0]), channel(pixel, header.masks[1]),
                                 channel(pixel, header.masks[2]));
                break;
            }
            }
        }
    }
    return result;
}

BmpImage readBmpFile(const std::filesystem::path& path) {
    std::string contents;
    // readWholeFile reports failure as an error code, which becomes a BmpError with the path and
    // message.
    if (const std::error_code error = platform::readWholeFile(path, contents)) {
        throw BmpError("Cannot read the bitmap file " + path.string() + ": " + error.message());
    }
    try {
        return decodeBmp(QByteArray(contents.data(), qsizetype(contents.size())));
    } catch (const BmpError& error) {
        // Decode errors are thrown again with the path in front.
        throw BmpError(path.string() + ": " + error.what());
    }
}

} // namespace ui
