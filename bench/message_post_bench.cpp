// The posted-message road that carries the receivers' data notifications: a worker
// thread posts to a window, the window's thread takes each message with getMessage
// and dispatches it to the window's procedure. The baseline is a plain queue under
// a std::mutex and a std::condition_variable, drained by a loop of the same shape
// into a handler of the same type, in the same run. Ratios (core / baseline) are
// printed after the table, from the medians when run with --benchmark_repetitions.
#include "platform/core/message_loop.h"
#include "platform/core/message_queue.h"
#include "platform/core/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Handler = std::function<void(uintptr_t wParam, intptr_t lParam)>;

class CoreRoad {
public:
    static constexpr const char* kName = "core";

    explicit CoreRoad(Handler handler)
        : handler_(std::move(handler)),
          window_(
              platform::createWindow([this](uint32_t, uint32_t, uintptr_t wParam, intptr_t lParam) {
                  handler_(wParam, lParam);
                  return intptr_t{0};
              })) {}
    ~CoreRoad() { platform::destroyWindow(window_); }

    bool post(uintptr_t wParam, intptr_t lParam) {
        return platform::postMessage(window_, platform::WM_USER, wParam, lParam);
    }
    void pumpOne() {
        platform::Message message;
        platform::getMessage(message);
        platform::dispatchMessage(message);
    }

private:
    Handler handler_;
    uint32_t window_;
};

class BaselineRoad {
public:
    static constexpr const char* kName = "baseline";

    explicit BaselineRoad(Handler handler) : handler_(std::move(handler)) {}

    bool post(uintptr_t wParam, intptr_t lParam) {
        {
            std::lock_guard lock(mutex_);
            if (queue_.size() >= platform::MessageQueue::kCapacity) {
                return false;
            }
            queue_.emplace_back(wParam, lParam);
        }
        ready_.notify_one();
        return true;
    }
    void pumpOne() {
        std::pair<uintptr_t, intptr_t> message;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return !queue_.empty(); });
            message = queue_.front();
            queue_.pop_front();
        }
        handler_(message.first, message.second);
    }

private:
    Handler handler_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::pair<uintptr_t, intptr_t>> queue_;
};

int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A worker floods the window as fast as the queue takes messages (it retries when
// the queue is full, as the receiver library's flood mode would have to).
template <typename Road>
void throughput(benchmark::State& state) {
    constexpr int kBatch = 200000;
    uint64_t received = 0;
    Road road([&](uintptr_t, intptr_t) { ++received; });
    for (auto _ : state) {
        const uint64_t target = received + kBatch;
        std::thread worker([&] {
            for (intptr_t seq = 0; seq < kBatch; ++seq) {
                while (!road.post(0, seq)) {
                    std::this_thread::yield();
                }
            }
        });
        while (received < target) {
            road.pumpOne();
        }
        worker.join();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
}

// One message at a time to a loop that is asleep in its wait, as a notification
// arrives about eleven times a second per receiver: the time from the post to the
// procedure's call.
template <typename Road>
void latency(benchmark::State& state) {
    constexpr int kSamples = 2000;
    std::vector<double> latenciesUs;
    std::atomic<int> dispatched{0};
    Road road([&](uintptr_t, intptr_t postedNs) {
        latenciesUs.push_back(static_cast<double>(steadyNs() - postedNs) / 1000.0);
        dispatched.fetch_add(1, std::memory_order_release);
    });
    for (auto _ : state) {
        const int base = dispatched.load();
        std::thread worker([&] {
            for (int sample = 0; sample < kSamples; ++sample) {
                // Long enough for the loop to be back in its wait.
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                road.post(0, static_cast<intptr_t>(steadyNs()));
                while (dispatched.load(std::memory_order_acquire) <= base + sample) {
                    std::this_thread::yield();
                }
            }
        });
        for (int sample = 0; sample < kSamples; ++sample) {
            road.pumpOne();
        }
        worker.join();
    }
    std::sort(latenciesUs.begin(), latenciesUs.end());
    const auto percentile = [&](double p) {
        return latenciesUs[static_cast<size_t>(p * static_cast<double>(latenciesUs.size() - 1))];
    };
    state.counters["median_us"] = percentile(0.5);
    state.counters["p99_us"] = percentile(0.99);
    state.SetItemsProcessed(static_cast<int64_t>(latenciesUs.size()));
}

template <typename Road>
void registerRoad() {
    const std::string name = Road::kName;
    benchmark::RegisterBenchmark(("post_throughput/" + name).c_str(), throughput<Road>)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("post_latency/" + name).c_str(), latency<Road>)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
}

// Keeps the counters of each run so that the core can be set against the baseline
// once all have run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median is set against the median; it comes after the
        // single runs and replaces them.
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration || median) && !run.error_occurred) {
                for (const auto& [counter, value] : run.counters) {
                    values_[measureAndRoad(run.benchmark_name()) + " " + counter] = value.value;
                }
            }
        }
    }

    void printRatios(std::ostream& out) const {
        out << "\nCore / baseline, same run:\n";
        printRatio(out, "messages per second", "post_throughput", "items_per_second");
        printRatio(out, "latency median (us)", "post_latency", "median_us");
        printRatio(out, "latency 99th percentile (us)", "post_latency", "p99_us");
    }

private:
    // "post_latency/core/iterations:5/real_time" becomes "post_latency/core".
    static std::string measureAndRoad(const std::string& benchmarkName) {
        const size_t firstSlash = benchmarkName.find('/');
        return benchmarkName.substr(0, benchmarkName.find('/', firstSlash + 1));
    }

    void printRatio(std::ostream& out, const std::string& what, const std::string& measure,
                    const std::string& counter) const {
        const auto core = values_.find(measure + "/core " + counter);
        const auto base = values_.find(measure + "/baseline " + counter);
        if (core == values_.end() || base == values_.end() || base->second == 0) {
            return;
        }
        out << "  " << what << ": core " << core->second << ", baseline " << base->second
            << ", ratio " << core->second / base->second << "\n";
    }

    std::map<std::string, double> values_;
};

} // namespace

int main(int argc, char** argv) {
    registerRoad<CoreRoad>();
    registerRoad<BaselineRoad>();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(std::cout);
    benchmark::Shutdown();
    return 0;
}
