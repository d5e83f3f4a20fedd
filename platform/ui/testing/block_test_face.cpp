/*
 * Builds a bitmap face in memory, writes it out as BDF text and installs it for as long as a
 * BlockTestFace lives. In that face, printable ASCII, basic Cyrillic and the replacement character
 * all draw the same solid block. font() selects the face at its single pixel size, with no
 * smoothing and no font merging, so a character the face lacks draws its fallback block instead of
 * a glyph from another face.
 */
#include "platform/ui/testing/block_test_face.h"

#include "platform/ui/bitmap_faces/bdf_writer.h"

#include <QFontDatabase>

#include <stdexcept>

namespace ui::testing {

namespace {

generator::GlyphBitmap block() {
    // The block fills the top left of an advance by cellHeight cell, 5 of its 6 columns and 8 of
    // its 10 rows, which leaves one blank column between neighbouring characters.
    generator::GlyphBitmap glyph(BlockTestFace::advance, BlockTestFace::cellHeight);
    for (int y = 0; y < BlockTestFace::blockHeight; ++y) {
        for (int x = 0; x < BlockTestFace::blockWidth; ++x) {
            glyph.set(x, y);
        }
    }
    return glyph;
}

generator::BitmapFace blockFace() {
    constexpr char32_t fallback = U'\uFFFD';
    generator::BitmapFace face{BlockTestFace::family.toStdString(),
                               BlockTestFace::advance,
                               BlockTestFace::cellHeight,
                               BlockTestFace::ascent,
                               fallback,
                               {}};
    const generator::GlyphBitmap blank(BlockTestFace::advance, BlockTestFace::cellHeight);
    // The space alone stays blank, so gaps between words show in the picture.
    face.glyphs.push_back({U' ', blank});
    const auto addBlocks = [&face](char32_t first, char32_t last) {
        for (char32_t character = first; character <= last; ++character) {
            face.glyphs.push_back({character, block()});
        }
    };
    addBlocks(U'!', U'~');
    addBlocks(U'\u0401', U'\u0401'); // Ё
    addBlocks(U'\u0410', U'\u044F'); // А..я
    addBlocks(U'\u0451', U'\u0451'); // ё
    addBlocks(fallback, fallback);
    return face;
}

} // namespace

BlockTestFace::BlockTestFace()
    : fontId_(QFontDatabase::addApplicationFontFromData(
          QByteArray::fromStdString(generator::bdfText(blockFace())))) {
    if (fontId_ < 0) {
        throw std::runtime_error("cannot install the test face of blocks");
    }
}

BlockTestFace::~BlockTestFace() {
    QFontDatabase::removeApplicationFont(fontId_);
}

QFont BlockTestFace::font() {
    QFont face(family);
    face.setPixelSize(cellHeight);
    face.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    return face;
}

} // namespace ui::testing
