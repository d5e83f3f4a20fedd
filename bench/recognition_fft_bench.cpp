// The recognition library's FFT engine at the three sizes its analysis uses (128 points
// to 50 bins, 256 to 100, 1024 to 400, Hann window), against FFTW in the same run doing
// the same steps: the window, the transform with a plan made once, the centred amplitudes
// |X|/n. Each engine run also reports the largest difference of its amplitudes from
// FFTW's over the largest amplitude, and the heap blocks it takes per transform.
#include "bench/allocation_counter.h"
#include "bench/rate_reporter.h"
#include "recognition/ejfft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Block {
    std::vector<float> re;
    std::vector<float> im;
};

// Two tones and a little of everything else, at the receivers' 16-bit scale.
Block block(int size) {
    Block b{std::vector<float>(static_cast<size_t>(size)),
            std::vector<float>(static_cast<size_t>(size))};
    for (int n = 0; n < size; ++n) {
        const double a = 2.0 * std::numbers::pi * 9.3 * n / size;
        const double c = 2.0 * std::numbers::pi * -21.7 * n / size;
        b.re[static_cast<size_t>(n)] =
            static_cast<float>(12000 * std::cos(a) + 900 * std::cos(c) + (n % 7) * 3);
        b.im[static_cast<size_t>(n)] =
            static_cast<float>(12000 * std::sin(a) + 900 * std::sin(c) - (n % 5) * 2);
    }
    return b;
}

int ampSizeOf(int size) {
    return size == 128 ? 50 : size == 256 ? 100 : 400;
}

// FFTW doing what the engine does; the plan is made once per size.
class FftwAmplitudes {
public:
    explicit FftwAmplitudes(int size)
        : size_(size), in_(fftwf_alloc_complex(static_cast<size_t>(size))),
          out_(fftwf_alloc_complex(static_cast<size_t>(size))),
          plan_(fftwf_plan_dft_1d(size, in_, out_, FFTW_FORWARD, FFTW_MEASURE)),
          window_(static_cast<size_t>(size)) {
        const double d = static_cast<float>(2.0 * std::numbers::pi / size);
        for (int i = 0; i < size; ++i) {
            window_[static_cast<size_t>(i)] = static_cast<float>((0.5 - 0.5 * std::cos(d * i)) * 2);
        }
    }
    ~FftwAmplitudes() {
        fftwf_destroy_plan(plan_);
        fftwf_free(in_);
        fftwf_free(out_);
    }

    void run(const Block& b, float* amp, int bins) {
        for (int n = 0; n < size_; ++n) {
            in_[n][0] = b.re[static_cast<size_t>(n)] * window_[static_cast<size_t>(n)];
            in_[n][1] = b.im[static_cast<size_t>(n)] * window_[static_cast<size_t>(n)];
        }
        fftwf_execute(plan_);
        const int h = bins / 2;
        for (int k = 0; k < bins; ++k) {
            const int f = ((k - h) % size_ + size_) % size_;
            amp[k] = std::hypot(out_[f][0], out_[f][1]) / static_cast<float>(size_);
        }
    }

private:
    int size_;
    fftwf_complex* in_;
    fftwf_complex* out_;
    fftwf_plan plan_;
    std::vector<float> window_;
};

void fftw(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const Block b = block(size);
    FftwAmplitudes transform(size);
    std::vector<float> amp(static_cast<size_t>(ampSizeOf(size)));
    for (auto _ : state) {
        transform.run(b, amp.data(), ampSizeOf(size));
        benchmark::DoNotOptimize(amp[0]);
    }
    state.SetItemsProcessed(state.iterations());
}

void engine(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const int bins = ampSizeOf(size);
    const Block b = block(size);
    recognition::TEJFFT engine;
    engine.SetSize(size);
    engine.SetAmpSize(bins);
    engine.SetWindow(recognition::wdHanning);
    std::vector<float> reWork(static_cast<size_t>(size)), imWork(reWork.size());
    std::vector<float> amp(static_cast<size_t>(bins)), expected(amp.size());

    engine.CalculateFFT_f(size, b.re.data(), amp.data(), imWork.data(), reWork.data(), b.im.data());
    FftwAmplitudes(size).run(b, expected.data(), bins);
    float largest = 0;
    float difference = 0;
    for (size_t k = 0; k < amp.size(); ++k) {
        largest = std::max(largest, expected[k]);
        difference = std::max(difference, std::fabs(amp[k] - expected[k]));
    }

    // Counted over transforms of their own, outside the timed loop and its bookkeeping.
    constexpr int kCounted = 1000;
    const bench::AllocationScope allocations;
    for (int i = 0; i < kCounted; ++i) {
        engine.CalculateFFT_f(size, b.re.data(), amp.data(), imWork.data(), reWork.data(),
                              b.im.data());
    }
    const uint64_t taken = allocations.taken();
    for (auto _ : state) {
        engine.CalculateFFT_f(size, b.re.data(), amp.data(), imWork.data(), reWork.data(),
                              b.im.data());
        benchmark::DoNotOptimize(amp[0]);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["difference"] = difference / largest;
    state.counters["heap_blocks"] = static_cast<double>(taken) / kCounted;
}

BENCHMARK(fftw)->Name("fftw")->Arg(128)->Arg(256)->Arg(1024);
BENCHMARK(engine)->Name("ejfft")->Arg(128)->Arg(256)->Arg(1024);

} // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [](const bench::RateReporter& reporter) {
        reporter.printRatios(
            std::cout, "The engine against FFTW at the same size:", [](const std::string& run) {
                return run.rfind("ejfft/", 0) == 0 ? "fftw/" + run.substr(6) : std::string();
            });
    });
}
