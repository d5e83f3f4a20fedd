#pragma once

#include <QFont>
#include <QString>

namespace ui::testing {

// A raster face for tests, installed while the object lives: every character but
// the blank is a solid block, so that where text lands can be worked out by hand.
// A character drawn with its cell's top left at (x, y) fills the columns x to
// x + blockWidth - 1 of the rows y to y + blockHeight - 1 and nothing else; the
// next character's cell starts advance columns further on. It has ASCII, Cyrillic,
// and a block for any other character as well.
class BlockTestFace {
public:
    static inline const QString family = QStringLiteral("Sorventa Test Blocks");
    static constexpr int advance = 6;
    static constexpr int cellHeight = 10;
    static constexpr int ascent = 8;
    static constexpr int blockWidth = 5;
    static constexpr int blockHeight = 8;

    // Throws std::runtime_error when the face cannot be installed (no application
    // object yet).
    BlockTestFace();
    ~BlockTestFace();
    BlockTestFace(const BlockTestFace&) = delete;
    BlockTestFace& operator=(const BlockTestFace&) = delete;

    // The face at its only size, drawn without smoothing.
    static QFont font();

private:
    int fontId_;
};

} // namespace ui::testing
