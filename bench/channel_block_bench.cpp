// One receiver block through a channel as the post runs it (DataFromRpu(EV_DATA): the
// window, ProcessFFT, pixel heights, level, marker levels with averaging), with the
// channel's own analyzer offscreen in its wide layout. Against ProcessFFT alone, with the
// spectrum panel locked so that it does not draw; and against the analyzer's own work for
// one frame (the panel fed and drawn, the level, the maximum's place and the marker levels
// written, and under AGC the block's IF attenuation), with the panel drawing. The channel's
// spectrum part on the blocks alone (window, transform, heights, level, marker levels with
// averaging: the same code, without the channel or any view) is set against ProcessFFT too.
// Heap blocks per block are counted after a warm-up.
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
#include "workstation/channel/channel_spectrum.h"
#include "workstation/channel/instance_km1.h"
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

// The FFT library's procedures, bound beside the channel's own binding, for the steps taken
// without the channel; null where the library or a procedure is missing.
struct LoadedFFT {
    LoadedFFT() = default;
    LoadedFFT(const LoadedFFT&) = delete;
    LoadedFFT& operator=(const LoadedFFT&) = delete;
    ~LoadedFFT() { platform::freeLibrary(module); }

    // Before the module: its binding writes the procedures.
    workstation::TFFTProcedures procedures;
    platform::ModuleHandle module =
        platform::bindLibrary("jFFT.dll", {{jfft::kInitFFTName, procedures.InitFFT},
                                           {jfft::kProcessFFTName, procedures.ProcessFFT},
                                           {jfft::kProcessACFName, procedures.ProcessACF}})
            .module;
};

void reportAllocations(benchmark::State& state, const bench::AllocationScope& taken) {
    state.counters["allocs_per_block"] = double(taken.taken()) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void processFFTAlone(benchmark::State& state) {
    const ChannelRig rig;
    const LoadedFFT loaded;
    const TProcessFFT process = loaded.procedures.ProcessFFT;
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

// The channel's spectrum part on the blocks alone, set as a restored channel sets it: the
// extended display at a reduction of 24 dB, two markers averaged over 8 blocks.
void roadWithoutView(benchmark::State& state) {
    const LoadedFFT loaded;
    workstation::ChannelSpectrum spectrum;
    spectrum.BindFFT(loaded.procedures);
    if (!spectrum.FFTBound()) {
        state.SkipWithError("jFFT.dll did not load");
        return;
    }
    spectrum.SetUpExtended();
    spectrum.SetCoeffSpectr(24);
    spectrum.SetCursorsPos(300 << 16 | 450);
    spectrum.SetSpectrAverage(8);
    spectrum.SetIsSpectrAverage(true);
    const std::vector<TPlrM1Data> blocks = makeBlocks();
    size_t next = 0;
    const bench::AllocationScope taken;
    for (auto _ : state) {
        if (spectrum.CollectIQChunk(blocks[next++ % blocks.size()])) {
            spectrum.ProcessSpectrum(0, 20);
        }
        spectrum.TakeMarkerMeans(true);
        benchmark::DoNotOptimize(spectrum.CurrentLevel());
        benchmark::DoNotOptimize(spectrum.ArrSpectr()[size_t(spectrum.MaxPosition())]);
        benchmark::DoNotOptimize(spectrum.Averages().Ampl1);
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
