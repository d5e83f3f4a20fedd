// One receiver block through a channel as the post runs it (DataFromRpu(EV_DATA): the
// window, ProcessFFT, pixel heights, level, marker levels with averaging), with the
// channel's own analyzer offscreen in its wide layout. Against ProcessFFT alone, with the
// spectrum panel locked so that it does not draw; and against the analyzer's own work for
// one frame (the panel fed and drawn, the level, the maximum's place and the marker levels
// written, and under AGC the block's IF attenuation), with the panel drawing. The road's own steps
// without any view (the same conversion, level and marker code on a copy of the block) are set
// against ProcessFFT too. Heap blocks per block are counted after a warm-up.
#include "bench/allocation_counter.h"
#include "bench/rate_reporter.h"
#include "common/jfft_interface.h"
#include "common/receiver_codes.h"
#include "display/j_spectrum.h"
#include "display/testing/synthetic_frames.h"
#include "platform/core/library_binding.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/testing/scratch_folder.h"
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/channel/instance_km1.h"
#include "workstation/channel/marker_averages.h"
#include "workstation/channel/spectrum_conversion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kBlocksKept = 16;
constexpr const char* kProcessFFT = "ProcessFFT_1024_801";
constexpr const char* kAnalyzerFrame = "analyzer_frame/channel_writes";

// The folder of the benchmark program, where the FFT library lies.
std::filesystem::path& binFolder() {
    static std::filesystem::path folder;
    return folder;
}

// A carrier drifting over a little noise, a different block each time.
std::vector<TPlrM1Data> makeBlocks() {
    std::vector<TPlrM1Data> blocks(kBlocksKept);
    uint32_t noise = 12345;
    for (int b = 0; b < kBlocksKept; ++b) {
        const double bin = 37.3 + b;
        for (int n = 0; n < plrm1::kIqPerBlock; ++n) {
            noise = noise * 1664525u + 1013904223u;
            const double jitter = double(noise >> 20) - 2048.0;
            const double phase = 2.0 * std::numbers::pi * bin * n / plrm1::kIqPerBlock;
            blocks[size_t(b)].Data[n] = {int16_t(std::lround(9000 * std::cos(phase) + jitter)),
                                         int16_t(std::lround(9000 * std::sin(phase) - jitter))};
        }
        blocks[size_t(b)].AttIF = 20;
    }
    return blocks;
}

// A channel of its own, in a program folder of its own (its settings go there, not to the
// user's), restored from an empty registry and running, as after a connect.
struct ChannelRig {
    ChannelRig() {
        std::filesystem::create_symlink(binFolder() / "libjFFT.so", folder.path() / "libjFFT.so");
        platform::setProgramFolder(folder.path());
        platform::setRegistryRoot(folder.path() / "registry");
        channel = std::make_unique<workstation::TInstanceKM1>(nullptr, 0);
        channel->Init();
        channel->DataFromRpu(EV_CONNECT, 1);
        channel->SetCursorsPos(300 << 16 | 450);
        channel->SetSpectrAverage(8);
        channel->SetIsSpectrAverage(true);
    }

    platform::testing::ScratchFolder folder{"bench-channel"};
    std::unique_ptr<workstation::TInstanceKM1> channel;
};

// The FFT library's ProcessFFT, bound beside the channel's own binding, for the steps taken
// without the channel; null when the library or the procedure is missing.
struct LoadedProcessFFT {
    LoadedProcessFFT() = default;
    LoadedProcessFFT(const LoadedProcessFFT&) = delete;
    LoadedProcessFFT& operator=(const LoadedProcessFFT&) = delete;
    ~LoadedProcessFFT() { platform::freeLibrary(module); }

    // Before the module: its binding writes the procedure.
    TProcessFFT process = nullptr;
    platform::ModuleHandle module =
        platform::bindLibrary("jFFT.dll", {{jfft::kProcessFFTName, process}}).module;
};

void reportAllocations(benchmark::State& state, const bench::AllocationScope& taken) {
    state.counters["allocs_per_block"] = double(taken.taken()) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void processFFTAlone(benchmark::State& state) {
    const ChannelRig rig;
    const LoadedProcessFFT loaded;
    const TProcessFFT process = loaded.process;
    if (process == nullptr || !rig.channel->FFTBound()) {
        state.SkipWithError("jFFT.dll did not load");
        return;
    }
    const std::vector<TPlrM1Data> blocks = makeBlocks();
    std::vector<int32_t> bins(workstation::kSpectrumBins);
    size_t next = 0;
    const bench::AllocationScope taken;
    for (auto _ : state) {
        int32_t maximum = 0;
        int32_t position = 0;
        process(1024, workstation::kSpectrumBins, blocks[next++ % blocks.size()].Data, bins.data(),
                &maximum, &position);
        benchmark::DoNotOptimize(position);
    }
    reportAllocations(state, taken);
}

// The steps of the road that are the channel's own, as it takes them, with no view.
void roadWithoutView(benchmark::State& state) {
    const ChannelRig rig;
    const LoadedProcessFFT loaded;
    const TProcessFFT process = loaded.process;
    if (process == nullptr || !rig.channel->FFTBound()) {
        state.SkipWithError("jFFT.dll did not load");
        return;
    }
    const std::vector<TPlrM1Data> blocks = makeBlocks();
    TPlrM1Data window{};
    workstation::TBufSpectrI bins{};
    display::TMemBuffer heights{};
    workstation::TAveragers averages;
    averages.Max = 8;
    const workstation::SpectrumScale scale{true, true, 4};
    size_t next = 0;
    const bench::AllocationScope taken;
    for (auto _ : state) {
        const TPlrM1Data& block = blocks[next++ % blocks.size()];
        window = block;
        int32_t maximum = 0;
        int32_t position = 0;
        process(1024, workstation::kSpectrumBins, window.Data, bins.data(), &maximum, &position);
        const int32_t maxPos = workstation::CheckedMaxPosition(bins, position);
        workstation::ConvertSpectrum(bins, heights.data(), maxPos, scale);
        const float level =
            workstation::LevelOfMaximum(maximum, workstation::SpectrumShift(scale), 66);
        averages.Add(workstation::MarkerLevel(bins, 450, 66),
                     workstation::MarkerLevel(bins, 300, 66));
        averages.TakeMeans();
        benchmark::DoNotOptimize(level);
        benchmark::DoNotOptimize(heights[size_t(maxPos)]);
        benchmark::DoNotOptimize(averages.Ampl1);
    }
    reportAllocations(state, taken);
}

void channelBlock(benchmark::State& state, bool drawn) {
    const ChannelRig rig;
    if (!rig.channel->FFTBound()) {
        state.SkipWithError("jFFT.dll did not load");
        return;
    }
    display::TJSpectrum& screen = rig.channel->AnlzrForm().CRT();
    if (!drawn) {
        screen.Lock();
    }
    const std::vector<TPlrM1Data> blocks = makeBlocks();
    size_t next = 0;
    const auto feed = [&] {
        rig.channel->DataFromRpu(EV_DATA,
                                 reinterpret_cast<intptr_t>(&blocks[next++ % blocks.size()]));
    };
    for (int i = 0; i < kBlocksKept; ++i) {
        feed();
    }
    const bench::AllocationScope taken;
    for (auto _ : state) {
        feed();
        benchmark::DoNotOptimize(screen.Surface().constBits());
    }
    reportAllocations(state, taken);
    if (!drawn) {
        screen.UnLock();
    }
}

// What the channel asks of its analyzer for one block, on the same window.
void analyzerFrame(benchmark::State& state) {
    const ChannelRig rig;
    workstation::TAnalyzerForm& form = rig.channel->AnlzrForm();
    display::TJSpectrum& screen = form.CRT();
    std::vector<display::TMemBuffer> frames;
    for (int i = 0; i < kBlocksKept; ++i) {
        frames.push_back(synthetic::carrierOnNoise(i, screen.PointCount(), screen.Height()));
    }
    size_t next = 0;
    const auto write = [&] {
        const size_t i = next++ % frames.size();
        screen.SetBuffer(&frames[i]);
        form.SetLevel(float(i % 40) - 60.0f);
        form.SetMaxPosition(int(400 + i));
        form.LevelsByMarkers(-20.0f - float(i), -50.0f);
        // Under AGC the block's IF attenuation is shown with every block.
        form.SetAttIFAGC(20);
    };
    for (int i = 0; i < kBlocksKept; ++i) {
        write();
    }
    const bench::AllocationScope taken;
    for (auto _ : state) {
        write();
        benchmark::DoNotOptimize(screen.Surface().constBits());
    }
    reportAllocations(state, taken);
}

void registerBenchmarks() {
    benchmark::RegisterBenchmark(kProcessFFT, processFFTAlone);
    benchmark::RegisterBenchmark("channel_block/without_view", roadWithoutView);
    benchmark::RegisterBenchmark("channel_block/screen_locked", channelBlock, false);
    benchmark::RegisterBenchmark(kAnalyzerFrame, analyzerFrame);
    benchmark::RegisterBenchmark("channel_block/analyzer", channelBlock, true);
}

} // namespace

int main(int argc, char** argv) {
    binFolder() = platform::programFolder();
    registerBenchmarks();
    return bench::runControlBenchmarks(argc, argv, [](const bench::RateReporter& reporter) {
        reporter.printRatios(
            std::cout,
            "Blocks per second, against ProcessFFT alone (same run):", [](const std::string& run) {
                return run.starts_with("channel_block/") ? std::string(kProcessFFT) : std::string();
            });
        reporter.printRatios(std::cout,
                             "Blocks per second, against the analyzer's own work for one frame "
                             "(same run):",
                             [](const std::string& run) {
                                 return run == "channel_block/analyzer"
                                            ? std::string(kAnalyzerFrame)
                                            : std::string();
                             });
    });
}
