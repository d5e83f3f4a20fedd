// The FFT library as a channel calls it for every sample window: ProcessFFT(1024, 801) and,
// with the autocorrelation view on, ProcessACF(64, 1024), both loaded from libjFFT.so by the
// Windows name. The baseline is a bare FFTW transform of the same block, in the same run;
// the ratios after the table say what one call costs in bare transforms (the medians when
// run with --benchmark_repetitions).
#include "bench/rate_reporter.h"
#include "common/jfft_interface.h"
#include "common/receiver_records.h"
#include "platform/core/library_binding.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 1024;
constexpr int kBins = 801;
constexpr int kAcfDimension = 64;
constexpr const char* kBaseline = "bare_fftw_1024";

// A tone with a little of a second one: what a window of the band looks like to the
// transform (its cost does not depend on the values).
std::vector<TIQ> block() {
    std::vector<TIQ> samples(kSize);
    for (int n = 0; n < kSize; ++n) {
        const double phase = 2.0 * std::numbers::pi * 37.3 * n / kSize;
        const double other = 2.0 * std::numbers::pi * -120.8 * n / kSize;
        samples[static_cast<size_t>(n)] = {
            static_cast<int16_t>(std::lround(12000 * std::cos(phase) + 900 * std::cos(other))),
            static_cast<int16_t>(std::lround(12000 * std::sin(phase) + 900 * std::sin(other)))};
    }
    return samples;
}

struct Library {
    TInitFFT initFFT = nullptr;
    TProcessFFT processFFT = nullptr;
    TProcessACF processACF = nullptr;
};

// Loaded once and kept for the run, as a channel keeps it.
const Library* library() {
    static const Library* loaded = []() -> const Library* {
        static Library procedures;
        const platform::LibraryBinding binding =
            platform::bindLibrary("jFFT.dll", {{jfft::kInitFFTName, procedures.initFFT},
                                               {jfft::kProcessFFTName, procedures.processFFT},
                                               {jfft::kProcessACFName, procedures.processACF}});
        if (!binding.bound()) {
            std::cerr << binding.errorLine << "\n";
            return nullptr;
        }
        return &procedures;
    }();
    return loaded;
}

void bareFftw(benchmark::State& state) {
    const std::vector<TIQ> samples = block();
    auto* in = fftwf_alloc_complex(kSize);
    auto* out = fftwf_alloc_complex(kSize);
    const fftwf_plan plan = fftwf_plan_dft_1d(kSize, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    for (auto _ : state) {
        for (int n = 0; n < kSize; ++n) {
            in[n][0] = samples[static_cast<size_t>(n)].Re;
            in[n][1] = samples[static_cast<size_t>(n)].Im;
        }
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out[0][0]);
    }
    state.SetItemsProcessed(state.iterations());
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}

void processFFT(benchmark::State& state) {
    const Library* fft = library();
    if (fft == nullptr) {
        state.SkipWithError("jFFT.dll did not load");
        return;
    }
    const std::vector<TIQ> samples = block();
    std::vector<int32_t> bins(kBins);
    fft->initFFT(kSize);
    for (auto _ : state) {
        int32_t maximum = 0;
        int32_t position = 0;
        fft->processFFT(kSize, kBins, samples.data(), bins.data(), &maximum, &position);
        benchmark::DoNotOptimize(position);
    }
    state.SetItemsProcessed(state.iterations());
}

void processACF(benchmark::State& state) {
    const Library* fft = library();
    if (fft == nullptr) {
        state.SkipWithError("jFFT.dll did not load");
        return;
    }
    const std::vector<TIQ> samples = block();
    std::vector<int32_t> matrix(kAcfDimension * kAcfDimension);
    for (auto _ : state) {
        fft->processACF(kAcfDimension, kSize, 0, samples.data(), matrix.data());
        benchmark::DoNotOptimize(matrix[0]);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(bareFftw)->Name(kBaseline);
BENCHMARK(processFFT)->Name("ProcessFFT_1024_801");
BENCHMARK(processACF)->Name("ProcessACF_64_1024");

} // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [](const bench::RateReporter& reporter) {
        reporter.printRatios(std::cout, "Against a bare FFTW transform of the same block:",
                             [](const std::string&) { return std::string(kBaseline); });
    });
}
