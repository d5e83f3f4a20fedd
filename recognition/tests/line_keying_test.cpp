#include "recognition/line_keying.h"

#include <gtest/gtest.h>

#include <vector>

namespace recognition {
namespace {

TEST(KeyingCrossings, JumpsAndRowsOfTheCrossings) {
    std::vector<SpectrumRow> rows(12);
    // Line at bin 0: its lower neighbour lies outside the spectrum and is not read.
    const float levels[12] = {0, 0, 3, 3, 3, 0, 0, 0, 3, 3, 0, 0};
    for (size_t r = 0; r < rows.size(); ++r) {
        rows[r][0] = levels[r];
    }
    std::vector<int32_t> crossings;
    int32_t k = 11;
    EXPECT_FLOAT_EQ(KeyingCrossings(rows, crossings, 0, k), 1.0f);
    EXPECT_EQ(k, 4);
    EXPECT_EQ(crossings, (std::vector<int32_t>{1, 4, 7, 9}));

    // A silent line: no crossings and no division by zero.
    for (auto& row : rows) {
        row.fill(0);
    }
    k = 11;
    EXPECT_EQ(KeyingCrossings(rows, crossings, 50, k), 0.0f);
    EXPECT_EQ(k, 0);
}

TEST(KeyingCrossings, TheFirstRowASteadyLineAndTooFewRows) {
    struct Case {
        const char* what;
        std::vector<float> levels; // of the line's bin, one a row
        float jump;
        std::vector<int32_t> crossings;
    };
    const Case cases[] = {
        {"a steady line", std::vector<float>(12, 3.0f), 0.0f, {}},
        {"keyed in the first row only", {3, 0, 0, 0, 0, 0}, 1.0f, {0}},
        {"a row exactly at the threshold counts as above it", {0, 2, 4}, 0.5f, {0}},
        {"a single row", {3}, 0.0f, {}},
    };
    for (const Case& c : cases) {
        std::vector<SpectrumRow> rows(c.levels.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            rows[r][40] = c.levels[r];
        }
        std::vector<int32_t> crossings{99};
        int32_t k = static_cast<int32_t>(rows.size()) - 1 + 5; // more rows than there are
        EXPECT_FLOAT_EQ(KeyingCrossings(rows, crossings, 40, k), c.jump) << c.what;
        EXPECT_EQ(crossings, c.crossings) << c.what;
        EXPECT_EQ(k, static_cast<int32_t>(c.crossings.size())) << c.what;
    }
}

TEST(MorseDecision, PausesOfMoreThanSixRows) {
    struct Case {
        std::vector<int32_t> crossings;
        int32_t lastRow;
        bool morse;
    };
    const Case cases[] = {
        {{6, 10, 14, 18, 22, 26}, 32, false}, // first at 6, last at K − 6, gaps of 4
        {{7, 10, 14, 18, 22, 26}, 32, true},  // first at 7
        {{6, 10, 14, 18, 22, 26}, 33, true},  // last at K − 7
        {{6, 10, 14, 21, 25, 26}, 32, true},  // a gap of 7
        {{6, 12, 18, 24, 30}, 36, false},     // gaps of exactly 6
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasMorsePause(c.crossings, static_cast<int32_t>(c.crossings.size()), c.lastRow),
                  c.morse)
            << c.crossings[0] << ".." << c.crossings.back() << " of " << c.lastRow;
    }
}

} // namespace
} // namespace recognition
