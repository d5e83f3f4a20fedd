#include "jfft/autocorrelation.h"
#include "jfft/tests/jfft_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace jfft::testing {
namespace {

// Heap blocks of exactly the size passed, so that ASan reports any read or write past them.
std::vector<int32_t> matrixOf(int dimension, int count, int lag, const std::vector<TIQ>& samples) {
    std::vector<int32_t> matrix(static_cast<size_t>(dimension * dimension), -7);
    library().processACF(dimension, count, lag, samples.data(), matrix.data());
    return matrix;
}

int32_t cell(const std::vector<int32_t>& matrix, int row, int column) {
    return matrix[static_cast<size_t>(row * 64 + column)];
}

// A tone of period 16 samples: lag 0 and 16 correlate fully, lag 8 is opposed, lag 4 is
// at right angles; the same in every row.
TEST(JfftAutocorrelation, AToneDrawsStripesAtItsPeriod) {
    const std::vector<TIQ> samples = tone(kRate / 16, kRate, 10000.0, 1024);
    const std::vector<int32_t> matrix = matrixOf(64, 1024, 0, samples);
    for (const int row : {0, 31, 63}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell(matrix, row, 0), kFullCorrelation);
        EXPECT_EQ(cell(matrix, row, 4), kFullCorrelation / 2);
        EXPECT_EQ(cell(matrix, row, 8), 0);
        EXPECT_EQ(cell(matrix, row, 16), kFullCorrelation);
    }
    // The lag shifts the columns: column 0 now stands for lag 8.
    EXPECT_EQ(cell(matrixOf(64, 1024, 8, samples), 10, 0), 0);
}

struct Bounds {
    const char* what;
    int count;
    int lag;
    bool zeros; // too few samples: the whole matrix is 0
};

// Counts and lags at the edges: every cell is written, within the scale, and nothing outside
// the samples or the matrix is touched.
TEST(JfftAutocorrelation, StaysInsideItsBuffersAtTheEdges) {
    for (const Bounds& bounds :
         {Bounds{"a full window", 1024, 0, false},
          Bounds{"one sample per segment", 1024, 1024 - 127, false},
          Bounds{"one sample short", 1024, 1024 - 126, true},
          Bounds{"a negative lag counts as 0", 1024, -3, false},
          Bounds{"the largest lag", 1024, INT_MAX, true},
          Bounds{"the smallest lag", 1024, INT_MIN, false},
          Bounds{"one chunk of a narrow band", 64, 0, true}, Bounds{"just enough", 127, 0, false},
          Bounds{"no samples", 0, 0, true}, Bounds{"a negative count", -5, 0, true}}) {
        SCOPED_TRACE(bounds.what);
        // At least one sample, so that the address is never null.
        const std::vector<TIQ> samples = tone(700.0, kRate, 3000.0, std::max(bounds.count, 1));
        const std::vector<int32_t> matrix = matrixOf(64, bounds.count, bounds.lag, samples);
        EXPECT_GE(*std::ranges::min_element(matrix), 0);
        EXPECT_LE(*std::ranges::max_element(matrix), kFullCorrelation);
        EXPECT_EQ(std::ranges::count(matrix, 0) == 64 * 64, bounds.zeros);
    }
}

TEST(JfftAutocorrelation, SilenceIsZeroAndAnUnusableDimensionWritesNothing) {
    const std::vector<TIQ> silence(1024, TIQ{0, 0});
    EXPECT_EQ(matrixOf(64, 1024, 0, silence), std::vector<int32_t>(64 * 64, 0));

    const std::vector<TIQ> samples = tone(700.0, kRate, 3000.0, 1024);
    std::vector<int32_t> untouched(300 * 300, -7);
    for (const int dimension : {0, -64, 257}) {
        library().processACF(dimension, 1024, 0, samples.data(), untouched.data());
        EXPECT_EQ(std::ranges::count(untouched, -7), 300 * 300) << dimension;
    }
}

} // namespace
} // namespace jfft::testing
