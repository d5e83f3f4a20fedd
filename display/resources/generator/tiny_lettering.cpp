/*
 * Draws pixel lettering from rows of '#' and '.' strings: each '#' sets one pixel in the given
 * ink, and any other character leaves the picture as it is. Scale numbers are laid out one glyph
 * after another, with one blank column between each pair.
 */
#include "display/resources/generator/tiny_lettering.h"

#include <stdexcept>

namespace display::generator {

namespace {

constexpr int digitWidth = 3;
constexpr int digitHeight = 5;

// Each row of a digit, its left pixel first.
constexpr const char* digitRows[10][digitHeight] = {
    {"###", "#.#", "#.#", "#.#", "###"}, // 0
    {".#.", "##.", ".#.", ".#.", "###"}, // 1
    {"###", "..#", "###", "#..", "###"}, // 2
    {"###", "..#", ".##", "..#", "###"}, // 3
    {"#.#", "#.#", "###", "..#", "..#"}, // 4
    {"###", "#..", "###", "..#", "###"}, // 5
    {"###", "#..", "###", "#.#", "###"}, // 6
    {"###", "..#", ".#.", ".#.", ".#."}, // 7
    {"###", "#.#", "###", "#.#", "###"}, // 8
    {"###", "#.#", "###", "..#", "###"}, // 9
};

constexpr const char* minusRows[digitHeight] = {"...", "...", "###", "...", "..."};

// The array's size comes from decibelLabelSize, so a fifth row would not compile. Each row is nine
// characters long, matching the label's width.
constexpr const char* decibelRows[decibelLabelSize.height()] = {
    "...#.##..",
    ".###.###.",
    "#..#.#..#",
    ".###.###.",
};

// A row's width is the length of its string, so rows need not match; height tells how many rows to
// read.
void drawRows(QImage& picture, QPoint topLeft, const char* const* rows, int height, QColor ink) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; rows[y][x] != '\0'; ++x) {
            if (rows[y][x] == '#') {
                picture.setPixelColor(topLeft + QPoint(x, y), ink);
            }
        }
    }
}

} // namespace

QSize scaleNumberSize(std::string_view digits) {
    const int count = static_cast<int>(digits.size());
    // Three pixels per glyph plus one between each pair: "120" is 3 × 3 + 2 = 11 pixels wide.
    return {count * digitWidth + (count - 1), digitHeight};
}

void drawScaleNumber(QImage& picture, QPoint topLeft, std::string_view digits, QColor ink) {
    for (const char digit : digits) {
        if (digit == '-') {
            drawRows(picture, topLeft, minusRows, digitHeight, ink);
        } else if (digit >= '0' && digit <= '9') {
            drawRows(picture, topLeft, digitRows[digit - '0'], digitHeight, ink);
        } else {
            // Glyphs before the bad character are already drawn when this throws.
            throw std::invalid_argument("scale numbers are made of digits and minus signs");
        }
        topLeft.rx() += digitWidth + 1;
    }
}

void drawDecibelLabel(QImage& picture, QPoint topLeft, QColor ink) {
    drawRows(picture, topLeft, decibelRows, decibelLabelSize.height(), ink);
}

} // namespace display::generator
