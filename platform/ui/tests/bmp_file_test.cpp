/*
 * Tests of encodeBmp and decodeBmp. Pictures written at each depth must read back pixel for pixel.
 * Files built byte by byte with HandMadeBmp check the reader against the BMP layout itself:
 * bottom-up and top-down rows, palettes under both header kinds, and colour masks. A table of
 * broken files, each made by altering one field of a small valid file or by cutting it short, must
 * each throw BmpError.
 */
#include "platform/ui/bmp_file.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace ui {
namespace {

// A picture of `colors` different colours (no more than it has pixels).
QImage pictureOf(int width, int height, int colors) {
    // A fixed seed makes the same picture on every run.
    std::mt19937 random(12345);
    std::vector<QRgb> palette;
    for (int i = 0; i < colors; ++i) {
        palette.push_back(qRgb(int(random() % 256), int(random() % 256), int(random() % 256)));
    }
    // Black and white come first, so the two-colour picture holds only the two colours a 1-bit
    // file keeps.
    palette[0] = qRgb(0, 0, 0);
    if (colors > 1) {
        palette[1] = qRgb(255, 255, 255);
    }
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Colours cycle along the pixels in reading order, so a picture with at least as many
            // pixels as colours uses every colour; 65 colours on 13 by 5 give each pixel its own.
            image.setPixel(x, y, palette[(y * width + x) % colors]);
        }
    }
    return image;
}

struct DepthCase {
    int bitsPerPixel;
    int colors;   // that the depth keeps exactly
    int rowBytes; // of a 13-pixel row, padded to four bytes
    int paletteEntries;
};

class BmpRoundTrip : public ::testing::TestWithParam<DepthCase> {};

// 13 pixels a row leaves a part-filled byte and padding at every depth.
TEST_P(BmpRoundTrip, WrittenPictureReadsBackExactly) {
    const DepthCase depth = GetParam();
    const QImage picture = pictureOf(13, 5, depth.colors);
    const QByteArray file = encodeBmp(picture, depth.bitsPerPixel);
    // The expected size is 14 bytes of file header, 40 of info header, 4 for each palette entry,
    // then five padded rows.
    EXPECT_EQ(file.size(), 14 + 40 + 4 * depth.paletteEntries + depth.rowBytes * 5);

    const BmpImage read = decodeBmp(file);
    EXPECT_EQ(read.bitsPerPixel, depth.bitsPerPixel);
    EXPECT_EQ(read.image.convertToFormat(QImage::Format_RGB32), picture);
}

// Row bytes for 13 pixels: 1 bit gives 13 bits, which is 2 bytes padded to 4; 4 bits give 52 bits,
// 7 bytes padded to 8; 8 bits give 13 bytes padded to 16; 24 bits give 39 padded to 40; 32 bits
// give 52. The 8-bit case expects 60 palette entries for its 60 colours, and the 24 and 32-bit
// cases expect none.
INSTANTIATE_TEST_SUITE_P(EveryDepth, BmpRoundTrip,
                         ::testing::Values(DepthCase{1, 2, 4, 2}, DepthCase{4, 16, 8, 16},
                                           DepthCase{8, 60, 16, 60}, DepthCase{24, 65, 40, 0},
                                           DepthCase{32, 65, 52, 0}));

TEST(BmpFile, OneBitWritesHalfBrightPixelsWhite) {
    QImage picture(4, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 255));
    picture.setPixel(2, 0, qRgb(100, 100, 100));
    picture.setPixel(3, 0, qRgb(200, 200, 200));
    // Cyan and light grey come back white, and the mid grey of 100 comes back black.
    const QImage read = decodeBmp(encodeBmp(picture, 1)).image;
    EXPECT_EQ(read.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(read.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(read.pixel(2, 0), qRgb(0, 0, 0));
    EXPECT_EQ(read.pixel(3, 0), qRgb(255, 255, 255));
}

// Files made by hand, byte by byte, so that the reader is held to the format
// and not only to our writer.
class HandMadeBmp {
public:
    // bytes_ starts zeroed with room for the 14-byte file header and the info header, so every
    // field not written, such as compression, reads zero. Following the BMP layout, the 12-byte
    // header holds width, height, planes and depth as 16-bit fields from offset 18, and the
    // 40-byte header holds width and height as 32-bit fields, with planes at 26 and depth at 28.
    HandMadeBmp(int width, int height, int bitsPerPixel, int headerSize = 40) {
        bytes_.resize(14 + headerSize);
        bytes_[0] = 'B';
        bytes_[1] = 'M';
        u32(14, uint32_t(headerSize));
        if (headerSize == 12) {
            u16(18, uint16_t(width));
            u16(20, uint16_t(height));
            u16(22, 1);
            u16(24, uint16_t(bitsPerPixel));
        } else {
            u32(18, uint32_t(width));
            u32(22, uint32_t(height));
            u16(26, 1);
            u16(28, uint16_t(bitsPerPixel));
        }
    }
    HandMadeBmp& append(std::initializer_list<int> values) {
        for (int value : values) {
            bytes_.push_back(char(value));
        }
        return *this;
    }
    // Writes the current length into the pixel-offset field at offset 10, so it must be called
    // after the headers and palette and before the pixel bytes.
    HandMadeBmp& pixelsStartHere() {
        u32(10, uint32_t(bytes_.size()));
        return *this;
    }
    HandMadeBmp& u16(int at, uint16_t value) {
        qToLittleEndian(value, bytes_.data() + at);
        return *this;
    }
    HandMadeBmp& u32(int at, uint32_t value) {
        qToLittleEndian(value, bytes_.data() + at);
        return *this;
    }
    QByteArray bytes() const { return QByteArray(bytes_.data(), qsizetype(bytes_.size())); }

private:
    std::vector<char> bytes_;
};

TEST(BmpFile, RowsAreStoredBottomUpUnlessTheHeightIsNegative) {
    // Two rows of two 24-bit pixels, each row padded from 6 to 8 bytes.
    const auto rows = [](HandMadeBmp bmp) {
        // Each pixel is stored as B, G, R: the first row holds red then green, the second blue
        // then white.
        return bmp.pixelsStartHere()
            .append({0, 0, 255, 0, 255, 0, 0, 0})     // red, green
            .append({255, 0, 0, 255, 255, 255, 0, 0}) // blue, white
            .bytes();
    };
    const QImage bottomUp = decodeBmp(rows(HandMadeBmp(2, 2, 24))).image;
    // Bottom-up, the first stored row is the bottom one, so y 0 holds blue and white and y 1 holds
    // red and green.
    EXPECT_EQ(bottomUp.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(bottomUp.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(bottomUp.pixel(0, 1), qRgb(255, 0, 0));
    EXPECT_EQ(bottomUp.pixel(1, 1), qRgb(0, 255, 0));

    // A height of -2 keeps the stored order, so red is at the top left.
    const QImage topDown = decodeBmp(rows(HandMadeBmp(2, -2, 24))).image;
    EXPECT_EQ(topDown.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(topDown.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(BmpFile, PalettesOfEveryHeaderKind) {
    // A 1-bit picture whose palette puts white first: bits 0 show white.
    HandMadeBmp info(3, 1, 1);
    // Offset 46 is the colour count; the two entries are white then black, each as B, G, R and a
    // spare byte.
    info.u32(46, 2).append({255, 255, 255, 0, 0, 0, 0, 0}).pixelsStartHere();
    // 0x40 is 0100 0000 in binary. The pixels take bits from the top, 0, 1 and 0, which gives
    // white, black and white.
    const QImage fromInfo = decodeBmp(info.append({0x40, 0, 0, 0}).bytes()).image;
    EXPECT_EQ(fromInfo.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(fromInfo.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(fromInfo.pixel(2, 0), qRgb(255, 255, 255));

    // The oldest header: three bytes a palette entry, all 2^depth of them.
    HandMadeBmp core(2, 1, 4, 12);
    // Entry 0 is red in B, G, R order, and entries 1 to 15 are greens of 16 times their index.
    core.append({0, 0, 255});
    for (int i = 1; i < 16; ++i) {
        core.append({0, i * 16, 0});
    }
    const QImage fromCore = decodeBmp(core.pixelsStartHere().append({0x0F, 0, 0, 0}).bytes()).image;
    // 0x0F puts entry 0 in the high nibble for pixel 0 and entry 15 in the low nibble for pixel 1,
    // whose green is 15 times 16, which is 240.
    EXPECT_EQ(fromCore.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(fromCore.pixel(1, 0), qRgb(0, 240, 0));
}

TEST(BmpFile, SixteenAndThirtyTwoBitsWithColourMasks) {
    HandMadeBmp fiveSixFive(1, 1, 16);
    // Compression 3 at offset 30 means colour masks follow the header: red 0xF800, green 0x07E0
    // and blue 0x001F, each stored low byte first.
    fiveSixFive.u32(30, 3).append({0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0});
    const QImage read16 =
        decodeBmp(fiveSixFive.pixelsStartHere().append({0x1F, 0xF8, 0, 0}).bytes()).image;
    // In the pixel 0xF81F, red and blue are at their five-bit top of 31, read as 255, and green is
    // zero.
    EXPECT_EQ(read16.pixel(0, 0), qRgb(255, 0, 255));

    HandMadeBmp plain32(1, 1, 32);
    const QImage read32 =
        decodeBmp(plain32.pixelsStartHere().append({0x10, 0x20, 0x30, 0xFF}).bytes()).image;
    // Without masks, a 32-bit pixel is B, G, R and a fourth byte that does not show.
    EXPECT_EQ(read32.pixel(0, 0), qRgb(0x30, 0x20, 0x10));
}

struct BrokenCase {
    const char* name;
    QByteArray file;
};

// A 2 by 2 8-bit file of 70 bytes: the headers, two palette entries (black and white), and two
// rows padded to 4 bytes, with the bottom row stored first.
QByteArray validEightBit() {
    HandMadeBmp bmp(2, 2, 8);
    bmp.u32(46, 2).append({0, 0, 0, 0, 255, 255, 255, 0}).pixelsStartHere();
    return bmp.append({0, 1, 0, 0, 1, 0, 0, 0}).bytes();
}

QByteArray withU32(QByteArray file, int at, uint32_t value) {
    qToLittleEndian(value, file.data() + at);
    return file;
}

QByteArray withU16(QByteArray file, int at, uint16_t value) {
    qToLittleEndian(value, file.data() + at);
    return file;
}

class BrokenBmp : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenBmp, IsRefusedWithAnError) {
    EXPECT_THROW(decodeBmp(GetParam().file), BmpError);
}

// Each case alters one field of validEightBit or cuts it short. A header size of 124 is longer
// than the 70-byte file. 0x80000000 is the most negative 32-bit height, which has no positive
// counterpart. A width and height of 2^20 ask for 2^40 pixels. The cut to 59 bytes keeps 5 of the
// 8 palette bytes. A pixel offset of 20 points inside the headers.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenBmp,
    ::testing::Values(BrokenCase{"empty", QByteArray()}, BrokenCase{"magic only", QByteArray("BM")},
                      BrokenCase{"not a bitmap", withU16(validEightBit(), 0, 0x5A4D)},
                      BrokenCase{"unknown header size", withU32(validEightBit(), 14, 64)},
                      BrokenCase{"header longer than the file", withU32(validEightBit(), 14, 124)},
                      BrokenCase{"zero width", withU32(validEightBit(), 18, 0)},
                      BrokenCase{"negative width", withU32(validEightBit(), 18, uint32_t(-2))},
                      BrokenCase{"zero height", withU32(validEightBit(), 22, 0)},
                      BrokenCase{"lowest height", withU32(validEightBit(), 22, 0x80000000u)},
                      BrokenCase{"enormous picture",
                                 withU32(withU32(validEightBit(), 18, 1u << 20), 22, 1u << 20)},
                      BrokenCase{"two planes", withU16(validEightBit(), 26, 2)},
                      BrokenCase{"seven bits", withU16(validEightBit(), 28, 7)},
                      BrokenCase{"run-length compressed", withU32(validEightBit(), 30, 1)},
                      BrokenCase{"pixels cut short", validEightBit().chopped(1)},
                      BrokenCase{"palette cut short", validEightBit().left(14 + 40 + 5)},
                      BrokenCase{"pixels inside the headers", withU32(validEightBit(), 10, 20)},
                      BrokenCase{"pixels beyond the end",
                                 withU32(validEightBit(), 10, 0x7FFFFFF0u)}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes '_'.
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(uchar(c)); }, '_');
        return name;
    });

TEST(BmpFile, ValidFileOfTheBrokenCasesReads) {
    // The bottom row is stored first: bytes 0 and 1 make y 1 black then white, and bytes 1 and 0
    // make y 0 white then black.
    const BmpImage read = decodeBmp(validEightBit());
    EXPECT_EQ(read.bitsPerPixel, 8);
    EXPECT_EQ(read.image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(read.image.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(read.image.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(BmpFile, WritingAnEmptyPictureOrAnOddDepthIsRefused) {
    // An empty picture is refused, and so is a depth of 16, which none of the round-trip cases
    // write.
    EXPECT_THROW(encodeBmp(QImage(), 24), BmpError);
    EXPECT_THROW(encodeBmp(QImage(2, 2, QImage::Format_RGB32), 16), BmpError);
}

} // namespace
} // namespace ui
