/*
 * Encodes a QImage as an uncompressed bitmap file at 1, 4, 8, 24 or 32 bits per pixel, and writes
 * it to disk. encodeBmp first converts the picture to RGB32. At 8 bits or fewer, indexed reduces
 * it to an 8-bit indexed image whose colour table becomes the file's palette, and the row loop
 * then packs each index into 1, 4 or 8 bits. Header, palette and bottom-up rows all go into one
 * zero-filled buffer, so each byte not set explicitly stays zero: the reserved fields, compression
 * (none), palette padding, the fourth byte of 32-bit pixels and row padding. writeBmpFile adds the
 * file write and turns its error into BmpError.
 */
#include "platform/ui/bmp_file.h"
#include "platform/ui/bmp_headers.h"

#include "platform/core/whole_file.h"
#include "platform/ui/color.h"

#include <QSet>
#include <array>
#include <string>
#include <string_view>

namespace ui {

namespace {

// 96 dots per inch divided by 0.0254 metres per inch is about 3779.5, rounded to 3780.
constexpr int pixelsPerMeterAt96Dpi = 3780;

// Little-endian, as the bitmap headers are: 0x1234 is stored as 0x34 then 0x12.
void putU16(QByteArray& out, int offset, uint16_t value) {
    out[offset] = char(value & 0xFF);
    out[offset + 1] = char(value >> 8);
}

// Little-endian, lowest byte first: 0x00010203 is stored as 03 02 01 00.
void putU32(QByteArray& out, int offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[offset + i] = char((value >> (8 * i)) & 0xFF);
    }
}

// The sixteen colours of the classic palette, for pictures with more than
// sixteen written at four bits.
QList<QRgb> classicSixteen() {
    const std::array<TColor, 16> colors = {clBlack, clMaroon,  clGreen, clOlive, clNavy, clPurple,
                                           clTeal,  clSilver,  clGray,  clRed,   clLime, clYellow,
                                           clBlue,  clFuchsia, clAqua,  clWhite};
    QList<QRgb> table;
    for (TColor color : colors) {
        table.append(toQRgb(color));
    }
    return table;
}

// The picture's colours when there are no more than limit, else empty.
QList<QRgb> exactPalette(const QImage& rgb, int limit) {
    // seen gives the fast membership test, and table keeps the colours in the order they are first
    // met, which becomes the palette order.
    QSet<QRgb> seen;
    QList<QRgb> table;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // The alpha byte is forced opaque, so the colours in the table compare and convert as
            // fully opaque pixels.
            const QRgb pixel = line[x] | 0xFF000000u;
            if (!seen.contains(pixel)) {
                // A new colour when the table is already full means the picture has more than
                // limit colours. With limit 16, the seventeenth distinct colour returns the empty
                // list, which the caller reads as 'no exact palette'.
                if (table.size() == limit) {
                    return {};
                }
                seen.insert(pixel);
                table.append(pixel);
            }
        }
    }
    return table;
}

// Thresholds each pixel's grey level at 128 into index 0 (black) or 1 (white). Mid grey (128, 128,
// 128) gives 128 and becomes white; (127, 127, 127) becomes black.
QImage blackAndWhite(const QImage& rgb) {
    QImage result(rgb.size(), QImage::Format_Indexed8);
    result.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* out = result.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            out[x] = qGray(line[x]) >= 128 ? 1 : 0;
        }
    }
    return result;
}

// Always answers Format_Indexed8, even for 1 and 4 bits: encodeBmp packs the indices into fewer
// bits itself.
QImage indexed(const QImage& rgb, int bitsPerPixel) {
    if (bitsPerPixel == 1) {
        return blackAndWhite(rgb);
    }
    // 16 colours at 4 bits, 256 at 8.
    const int limit = 1 << bitsPerPixel;
    QList<QRgb> table = exactPalette(rgb, limit);
    // Too many colours for an exact palette: at 4 bits the picture is mapped onto the fixed
    // sixteen, and at 8 bits Qt picks the table itself.
    if (table.isEmpty()) {
        if (bitsPerPixel == 4) {
            table = classicSixteen();
        } else {
            return rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        }
    }
    return rgb.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

} // namespace

QByteArray encodeBmp(const QImage& image, int bitsPerPixel) {
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24 &&
        bitsPerPixel != 32) {
        throw BmpError("A bitmap file cannot be written at " + std::to_string(bitsPerPixel) +
                       " bits per pixel");
    }
    if (image.isNull()) {
        throw BmpError("An empty picture cannot be written as a bitmap file");
    }
    // The 24- and 32-bit paths read each source pixel as one QRgb, which this conversion
    // guarantees.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QImage pixels = bitsPerPixel <= 8 ? indexed(rgb, bitsPerPixel) : rgb;
    // Only indexed output has a palette; at 24 and 32 bits the palette is empty, so both
    // paletteBytes and the colours-used field come out zero.
    const QList<QRgb> palette = bitsPerPixel <= 8 ? pixels.colorTable() : QList<QRgb>();

    const int width = image.width();
    const int height = image.height();
    // Each row is padded to a multiple of 4 bytes. Width 10 at 4 bits is 40 bits, (40 + 31) / 32 =
    // 2 words, so 8 bytes; at 24 bits it is 240 bits, 8 words, so 32 bytes: 30 of pixels and 2 of
    // padding.
    const int stride = ((width * bitsPerPixel + 31) / 32) * 4;
    const int paletteBytes = int(palette.size()) * 4;
    const int pixelOffset =
        bmp_headers::kFileHeaderSize + bmp_headers::kInfoHeaderSize + paletteBytes;
    // Done in qsizetype so that stride times height is not computed in int.
    const qsizetype fileSize = qsizetype(pixelOffset) + qsizetype(stride) * height;

    QByteArray out(fileSize, '\0');
    out[0] = 'B';
    out[1] = 'M';
    putU32(out, 2, uint32_t(fileSize));
    putU32(out, 10, uint32_t(pixelOffset));
    putU32(out, 14, bmp_headers::kInfoHeaderSize);
    putU32(out, 18, uint32_t(width));
    putU32(out, 22, uint32_t(height)); // positive: rows stored bottom-up
    putU16(out, 26, 1);
    putU16(out, 28, uint16_t(bitsPerPixel));
    putU32(out, 34, uint32_t(stride * height));
    putU32(out, 38, pixelsPerMeterAt96Dpi);
    putU32(out, 42, pixelsPerMeterAt96Dpi);
    putU32(out, 46, uint32_t(palette.size()));
    for (int i = 0; i < palette.size(); ++i) {
        const QRgb color = palette[i];
        // Each palette entry is 4 bytes (blue, green, red, then a reserved byte left at zero),
        // straight after the two headers.
        const int at = bmp_headers::kFileHeaderSize + bmp_headers::kInfoHeaderSize + 4 * i;
        out[at] = char(qBlue(color));
        out[at + 1] = char(qGreen(color));
        out[at + 2] = char(qRed(color));
    }

    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up to match the positive height, so source row y goes to file row
        // height - 1 - y: with height 3, row 0 lands last.
        char* row = out.data() + pixelOffset + qsizetype(stride) * (height - 1 - y);
        const uchar* source = pixels.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            switch (bitsPerPixel) {
            case 1:
                // ORing into the zero-filled row is enough because each bit is set once. The
                // leftmost pixel takes the top bit: x = 10 goes to byte 1, bit 7 - 2 = 5.
                row[x / 8] = char(uchar(row[x / 8]) | (source[x] << (7 - x % 8)));
                break;
            case 4:
                // Even x takes the high nibble and odd x the low one: x = 5 goes to the low nibble
                // of byte 2.
                row[x / 2] = char(uchar(row[x / 2]) | (source[x] << (x % 2 == 0 ? 4 : 0)));
                break;
            case 8:
                row[x] = char(source[x]);
                break;
            // 24- and 32-bit pixels, 3 or 4 bytes apart. At 32 bits the fourth byte keeps its
            // zero.
            default: {
                const QRgb color = reinterpret_cast<const QRgb*>(source)[x];
                char* at = row + x * (bitsPerPixel / 8);
                at[0] = char(qBlue(color));
                at[1] = char(qGreen(color));
                at[2] = char(qRed(color));
                break;
            }
            }
        }
    }
    return out;
}

void writeBmpFile(const std::filesystem::path& path, const QImage& image, int bitsPerPixel) {
    // Encoding comes first, so a bad bit count or an empty picture throws before the file is
    // touched.
    const QByteArray bytes = encodeBmp(image, bitsPerPixel);
    const std::error_code error = platform::writeWholeFileAtomically(
        path, std::string_view(bytes.constData(), size_t(bytes.size())));
    // The error code becomes a BmpError naming the path, so callers deal with one exception type
    // for encoding and writing.
    if (error) {
        throw BmpError("Cannot write the bitmap file " + path.string() + ": " + error.message());
    }
}

} // namespace ui
