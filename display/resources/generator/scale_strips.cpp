/*
 * Builds the analyzer's scale strips. The tall strips have a ruler column, labelled lines and
 * short ticks; the wide strips have a ruler band crossed by full and half ticks. The strip lists
 * are built once in function statics, and the pictures are painted from them. The tick-column
 * functions are also used by the tests, which read the ticks back from the committed files.
 * fillRect drops any pixel outside the picture, so ticks at the edges need no bounds checks.
 */
#include "display/resources/generator/analyzer_pictures.h"
#include "display/resources/generator/tiny_lettering.h"

#include <cmath>

namespace display::generator {

namespace {

// Labels every step dB from `from` down to `to`, their lines from row `firstRow` every
// 20 rows.
VerticalStrip logarithmicStrip(const char* name, int height, int from, int to, int step) {
    VerticalStrip strip{name, height, {}};
    // Rows start at 31 for every caller. Going from 200 down to -70 by 10 gives 28 labels, the
    // last at 31 + 20 × 27 = 571.
    int row = 31;
    for (int level = from; level >= to; level -= step, row += 20) {
        strip.marks.push_back({row, std::to_string(level)});
    }
    return strip;
}

VerticalStrip linearStrip(const char* name, int height, const std::vector<int>& labelRows,
                          const std::vector<int>& lineRows) {
    // labelRows[i] takes labels[i], so labelRows may hold at most seven rows. The line-only marks
    // follow all the labelled ones, so marks are not in row order.
    static const char* const labels[] = {"0", "-3", "-6", "-10", "-15", "-20", "-30"};
    VerticalStrip strip{name, height, {}};
    for (size_t i = 0; i < labelRows.size(); ++i) {
        strip.marks.push_back({labelRows[i], labels[i]});
    }
    for (int row : lineRows) {
        strip.marks.push_back({row, std::nullopt});
    }
    return strip;
}

void fillRect(QImage& picture, int left, int top, int width, int height, QRgb colour) {
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            if (picture.rect().contains(x, y)) {
                picture.setPixel(x, y, colour);
            }
        }
    }
}

} // namespace

const std::vector<VerticalStrip>& verticalStrips() {
    static const std::vector<VerticalStrip> strips = {
        logarithmicStrip("VSETKA_LOG2", 578, 200, -70, 10),
        logarithmicStrip("VSETKA_LOG3", 1156, 200, -70, 5),
        linearStrip("VSETKA_LINE2", 218, {10, 70, 109, 148, 169, 190, 202}, {40, 211}),
        linearStrip("VSETKA_LINE3", 436, {10, 130, 208, 286, 328, 370, 394}, {70}),
    };
    return strips;
}

QImage verticalStripPicture(const VerticalStrip& strip) {
    QImage picture(verticalStripWidth, strip.height, QImage::Format_RGB32);
    picture.fill(stripBackground);
    fillRect(picture, stripRulerColumn, 0, 1, strip.height, stripRuler);
    for (size_t i = 0; i < strip.marks.size(); ++i) {
        const StripMark& mark = strip.marks[i];
        // Every mark, labelled or not, gets a line from column 0 and a 4-pixel notch left of the
        // ruler.
        fillRect(picture, 0, mark.row, stripLabelLineEnd, 1, stripLabelLine);
        fillRect(picture, stripRulerColumn - 4, mark.row, 4, 1, stripRuler);
        if (mark.label) {
            // Right-aligned against the line's end, its foot one row above the line.
            const QSize size = scaleNumberSize(*mark.label);
            drawScaleNumber(picture,
                            {stripLabelLineEnd - size.width(), mark.row - 1 - size.height()},
                            *mark.label, QColor::fromRgb(stripLabelInk));
        }
        // A short tick halfway to the next labelled line.
        if (i + 1 < strip.marks.size() && mark.label && strip.marks[i + 1].label) {
            // Only neighbours in marks order count. In VSETKA_LINE2, rows 10 and 70 get a tick at
            // 40, while 202, which is followed by the line-only row 40, gets none.
            const int middle = (mark.row + strip.marks[i + 1].row) / 2;
            fillRect(picture, stripRulerColumn - 2, middle, 2, 1, stripRuler);
        }
    }
    return picture;
}

const std::vector<HorizontalStrip>& horizontalStrips() {
    static const std::vector<HorizontalStrip> strips = {
        {"H_SETKA11", 900, 46.45, 46.45 / 2},
        {"H_SETKA31", 1000, 92.9, 92.9 / 5},
        {"H_SETKA41", 880, 37.15, 0},
        {"H_SETKA51", 960, 74.3, 74.3 / 2},
    };
    return strips;
}

namespace {

std::vector<int> columnsEvery(double spacing, int width) {
    std::vector<int> columns;
    for (int k = 0;; ++k) {
        // Each column is rounded from k × spacing rather than added up step by step, so rounding
        // never drifts: 46.45 gives 0, 46, 93, 139. The spacing must be positive or the loop does
        // not end.
        const int column = static_cast<int>(std::lround(k * spacing));
        if (column >= width) {
            return columns;
        }
        columns.push_back(column);
    }
}

} // namespace

std::vector<int> fullTickColumns(const HorizontalStrip& strip) {
    return columnsEvery(strip.fullSpacing, strip.width);
}

std::vector<int> halfTickColumns(const HorizontalStrip& strip) {
    if (strip.halfSpacing == 0) {
        return {};
    }
    // A half tick whose index is a multiple of perFull falls on a full tick and is skipped by its
    // index. For H_SETKA31, 92.9 / 18.58 = 5, which keeps 19, 37, 56 and 74 and skips 93.
    const int perFull = static_cast<int>(std::lround(strip.fullSpacing / strip.halfSpacing));
    std::vector<int> columns;
    const std::vector<int> all = columnsEvery(strip.halfSpacing, strip.width);
    for (size_t k = 0; k < all.size(); ++k) {
        if (k % static_cast<size_t>(perFull) != 0) {
            columns.push_back(all[k]);
        }
    }
    return columns;
}

QImage horizontalStripPicture(const HorizontalStrip& strip) {
    QImage picture(strip.width, horizontalStripHeight, QImage::Format_RGB32);
    picture.fill(stripBackground);
    fillRect(picture, 0, 0, strip.width, stripBandRows, stripRuler);
    // Half ticks are painted first so the full ticks' 3-pixel band marks cover them. A full tick
    // at column 0 loses its left column to fillRect's clipping.
    for (int column : halfTickColumns(strip)) {
        fillRect(picture, column, 0, 1, stripBandRows, stripTick);
    }
    for (int column : fullTickColumns(strip)) {
        fillRect(picture, column - 1, 0, 3, stripBandRows, stripTick);
        fillRect(picture, column, 0, 1, horizontalStripHeight, stripTick);
    }
    return picture;
}

} // namespace display::generator
