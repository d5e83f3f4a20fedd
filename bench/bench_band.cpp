// Blocks a second that one receiver's view of the synthetic band delivers: the default
// scene at a busy spot (a carrier, a Morse station and a phase-keyed signal in sight)
// against the noise floor alone, the baseline, in the same run; the ratios after the table
// say what a block of each scene costs in noise-floor blocks.
#include <benchmark/benchmark.h>

#include <array>
#include <iostream>
#include <string>

#include "bench/rate_reporter.h"
#include "driver/band/band.h"

namespace {

band::ReceiverShape busySpot() {
    band::ReceiverShape shape;
    shape.tunedHz = 10001000;
    shape.bandIfHz = 8000;
    return shape;
}

void runBlocks(benchmark::State& state, band::Scene scene) {
    band::BandSampler sampler(std::move(scene));
    const band::ReceiverShape shape = busySpot();
    std::array<TIQ, 1024> block{};
    for (auto _ : state) {
        sampler.nextBlock(shape, block);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["blocks_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

constexpr const char* kBaseline = "noiseFloorOnly";

void noiseFloorOnly(benchmark::State& state) {
    band::Scene scene = band::defaultScene();
    scene.stations.clear();
    runBlocks(state, std::move(scene));
}
BENCHMARK(noiseFloorOnly);

void defaultSceneAtABusySpot(benchmark::State& state) {
    runBlocks(state, band::defaultScene());
}
BENCHMARK(defaultSceneAtABusySpot);

// The same with the two voices of the scene in sight: the costliest stations to make.
void defaultSceneAtTwoVoices(benchmark::State& state) {
    band::Scene scene = band::defaultScene();
    for (band::Station& station : scene.stations) {
        if (station.kind == band::StationKind::LsbVoice || station.kind == band::StationKind::Am) {
            station.frequencyHz = 10001000 + (station.kind == band::StationKind::Am ? -1000 : 1500);
        }
    }
    runBlocks(state, std::move(scene));
}
BENCHMARK(defaultSceneAtTwoVoices);

} // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [](const bench::RateReporter& reporter) {
        reporter.printRatios(std::cout, "Against the noise floor alone, same run:",
                             [](const std::string&) { return std::string(kBaseline); });
    });
}
