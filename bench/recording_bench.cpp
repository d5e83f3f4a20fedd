// The recording writer's cost per receiver block: one block of 1024 samples added to an
// open recording (the samples written at their place, then the header's count), set
// against a plain 4096-byte append to a file in the same folder, in the same run, with
// the heap blocks taken per block. Both files start again every few thousand blocks,
// outside the timing, so that neither grows without end. The ratio is printed after
// the table, from the medians when run with --benchmark_repetitions.
#include "bench/allocation_counter.h"
#include "bench/rate_reporter.h"
#include "platform/core/testing/scratch_folder.h"
#include "workstation/channel/j_t_file_record_pellor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t kBlock = 1024;
// 8 MiB of samples per file.
constexpr int64_t kBlocksPerFile = 2048;

std::vector<TIQ> block() {
    std::vector<TIQ> samples(kBlock);
    for (uint32_t i = 0; i < kBlock; ++i) {
        samples[i] = {static_cast<int16_t>(i), static_cast<int16_t>(-static_cast<int>(i))};
    }
    return samples;
}

// The blocks that starting a file again takes are left out: they are not the block's.
void countPerBlock(benchmark::State& state, const bench::AllocationScope& scope,
                   uint64_t restartBlocks) {
    state.counters["allocs_per_block"] =
        benchmark::Counter(double(scope.taken() - restartBlocks) / double(state.iterations()));
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void addSamples(benchmark::State& state) {
    const platform::testing::ScratchFolder folder("bench-recording");
    const QString name = QString::fromStdString((folder / "rec.ifs").string());
    const std::vector<TIQ> samples = block();
    workstation::TFilePellorRecord writer;
    const auto startAgain = [&] {
        writer.Stop();
        std::filesystem::remove(folder / "rec.ifs");
        if (!writer.StartEx(name, 7000000, 11031.539f)) {
            state.SkipWithError("the recording cannot be started");
        }
    };
    startAgain();
    int64_t blocks = 0;
    uint64_t restartBlocks = 0;
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        if (!writer.AddSamples(samples.data(), kBlock)) {
            state.SkipWithError("a block was refused");
            break;
        }
        if (++blocks % kBlocksPerFile == 0) {
            state.PauseTiming();
            const bench::AllocationScope restart;
            startAgain();
            restartBlocks += restart.taken();
            state.ResumeTiming();
        }
    }
    countPerBlock(state, allocations, restartBlocks);
    writer.Stop();
}

void plainAppend(benchmark::State& state) {
    const platform::testing::ScratchFolder folder("bench-recording");
    const std::vector<TIQ> samples = block();
    const int fd =
        ::open((folder / "plain.bin").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        state.SkipWithError("the file cannot be created");
        return;
    }
    const size_t bytes = samples.size() * sizeof(TIQ);
    int64_t blocks = 0;
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        if (::write(fd, samples.data(), bytes) != static_cast<ssize_t>(bytes)) {
            state.SkipWithError("a block was refused");
            break;
        }
        if (++blocks % kBlocksPerFile == 0) {
            state.PauseTiming();
            (void)::ftruncate(fd, 0);
            state.ResumeTiming();
        }
    }
    countPerBlock(state, allocations, 0);
    ::close(fd);
}

BENCHMARK(addSamples)->Name("recording/add_samples");
BENCHMARK(plainAppend)->Name("recording/plain_append");

} // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [](const bench::RateReporter& reporter) {
        std::cout << "\nRecording writer against a plain append, same run:\n";
        reporter.printAgainst(std::cout, "blocks a second", "recording/add_samples",
                              "recording/plain_append");
    });
}
