// The posted-message road that carries the receivers' data notifications: a worker
// thread posts to a window, the window's thread takes each message with getMessage
// and dispatches it to the window's procedure. The baseline is a plain queue under
// a std::mutex and a std::condition_variable, drained by a loop of the same shape
// into a handler of the same type, in the same run. Ratios (core / baseline) are
// printed after the table, from the medians when run with --benchmark_repetitions.
#include "bench/rate_reporter.h"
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

} // namespace

int main(int argc, char** argv) {
    registerRoad<CoreRoad>();
    registerRoad<BaselineRoad>();
    return bench::runBenchmarks(argc, argv, [](const bench::RateReporter& reporter) {
        std::cout << "\nCore / baseline, same run:\n";
        reporter.printAgainst(std::cout, "messages per second", "post_throughput/core",
                              "post_throughput/baseline");
        reporter.printAgainst(std::cout, "latency median (us)", "post_latency/core",
                              "post_latency/baseline", "median_us");
        reporter.printAgainst(std::cout, "latency 99th percentile (us)", "post_latency/core",
                              "post_latency/baseline", "p99_us");
    });
}
