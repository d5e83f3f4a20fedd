// The autocorrelation view as the analyzer feeds it: one matrix written through
// BufferI per frame, blended, coloured, written cell by cell into the view's bitmap,
// copied onto its canvas and on to its surface. Two sizes: 64 by 64 cells of 3 pixels
// (192 by 192, 4096 cells) and 16 by 16 cells of 8 pixels (128 by 128). The baseline
// of each is a plain copy of a picture of the same size, in the same run; ratios are
// printed after the table, from the medians when run with --benchmark_repetitions.
// Allocations per frame are counted after the first frame.
#include "bench/allocation_counter.h"
#include "bench/rate_reporter.h"
#include "display/histo.h"
#include "display/testing/synthetic_frames.h"
#include "platform/ui/blit.h"
#include "platform/ui/memory_dc.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 64; // matrices made before the run, written in turn

struct Size {
    display::THistoKind kind;
    int dimension;
    int pixInBrick;
    const char* name;
};

constexpr Size kLarge{display::THistoKind::hk64x64, 64, 3, "64x64x3"};
constexpr Size kSmall{display::THistoKind::hk16x16, 16, 8, "16x16x8"};

// Matrices of the view's dimension, row after row: the made-up ridge, every
// (64 / dimension)-th row and column of it for the smaller kinds.
std::vector<std::vector<int32_t>> matrices(int dimension) {
    const int step = 64 / dimension;
    std::vector<std::vector<int32_t>> result;
    for (int frame = 0; frame < kFrames; ++frame) {
        const synthetic::AcfMatrix ridge = synthetic::autocorrelationRidge(frame);
        std::vector<int32_t> matrix;
        for (int row = 0; row < dimension; ++row) {
            for (int column = 0; column < dimension; ++column) {
                matrix.push_back(ridge[size_t(row * step * 64 + column * step)]);
            }
        }
        result.push_back(std::move(matrix));
    }
    return result;
}

void matrixToSurface(benchmark::State& state, const Size& size) {
    const std::vector<std::vector<int32_t>> input = matrices(size.dimension);
    display::TACF view(nullptr);
    view.Loaded();
    view.SetKind(size.kind);
    view.SetPixInBrick(size.pixInBrick);
    view.SetTau(0.5f);
    view.SetContrast(0.5f);
    view.SetBufferI(input[0].data()); // the first frame makes the pictures
    size_t next = 1;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const bench::AllocationScope scope;
        view.SetBufferI(input[next].data());
        allocations += scope.taken();
        next = (next + 1) % input.size();
        benchmark::DoNotOptimize(view.Surface().constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
}

void plainCopy(benchmark::State& state, const Size& size) {
    const int side = size.dimension * size.pixInBrick;
    ui::MemoryDC picture(side, side);
    ui::MemoryDC surface(side, side);
    for (auto _ : state) {
        ui::BitBlt(surface, 0, 0, side, side, picture, 0, 0);
        benchmark::DoNotOptimize(surface.Handle()->constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

BENCHMARK_CAPTURE(matrixToSurface, large, kLarge)->Name("acf/64x64x3/matrix_to_surface");
BENCHMARK_CAPTURE(plainCopy, large, kLarge)->Name("acf/64x64x3/plain_copy");
BENCHMARK_CAPTURE(matrixToSurface, small, kSmall)->Name("acf/16x16x8/matrix_to_surface");
BENCHMARK_CAPTURE(plainCopy, small, kSmall)->Name("acf/16x16x8/plain_copy");

} // namespace

int main(int argc, char** argv) {
    return bench::runControlBenchmarksAgainstPlainCopies(argc, argv);
}
