// The receiver link library's data road, loaded as the workstation loads it: blocks
// per second from the driver's data-ready to the message dispatched on the window's
// thread, for 1 and 9 flooding receivers, and the latency of one block from the
// receiver to the dispatch. The baseline in the same run is the driver itself: a
// loop that issues the reads directly on the same receivers and takes each block on
// data-ready. The difference of the two latencies is the library's data-ready to
// dispatch.
#include <algorithm>
#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/direct_reader.h"
#include "bench/rate_reporter.h"
#include "common/receiver_codes.h"
#include "common/receiver_message.h"
#include "common/receiver_records.h"
#include "driver/scripted/frames.h"
#include "driver/scripted/response.h"
#include "driver/scripted/scripted_receiver.h"
#include "platform/core/library_binding.h"
#include "platform/core/message_loop.h"
#include "platform/core/testing/scratch_environment.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/core/window.h"

using namespace platform;
using namespace plndev;

namespace {

using bench::DirectReader;

constexpr uint32_t kFloodWindow = 4;
constexpr int64_t kFloodBlocks = 20000;
constexpr int64_t kLatencySamples = 2000;
// One block in flight per receiver at a time; with nine receivers each sends every
// 9 × this, so both runs carry the same total rate.
constexpr std::chrono::microseconds kPacePerReceiver{2000};
constexpr uint32_t kQuietMs = 10000;

int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The send time, in the first bytes of a block.
Block timedBlock() {
    Block block{};
    const int64_t now = steadyNs();
    std::memcpy(block.data(), &now, sizeof now);
    return block;
}

double microsecondsSince(const void* blockBytes) {
    int64_t sent = 0;
    std::memcpy(&sent, blockBytes, sizeof sent);
    return static_cast<double>(steadyNs() - sent) / 1000.0;
}

// Scripted receivers 0 to n-1 in a socket folder of their own.
class Receivers {
public:
    explicit Receivers(int count) {
        ::setenv("PLNDEV_DIR", folder_.string().c_str(), 1);
        for (int index = 0; index < count; ++index) {
            receivers_.push_back(std::make_unique<ScriptedReceiver>(folder_.string(), index));
        }
    }

    int count() const { return static_cast<int>(receivers_.size()); }
    ScriptedReceiver& operator[](int index) { return *receivers_[static_cast<size_t>(index)]; }
    void flood() {
        for (auto& receiver : receivers_) {
            receiver->flood(kFloodWindow);
        }
    }

private:
    const platform::testing::ScratchFolder folder_{"link-bench"};
    std::vector<std::unique_ptr<ScriptedReceiver>> receivers_;
};

// Each receiver sends a block stamped with its send time, waits until the consumer
// has taken it, pauses and sends the next: the consumer is idle when a block comes.
class PacedSenders {
public:
    PacedSenders(Receivers& receivers, std::chrono::microseconds period)
        : taken_(static_cast<size_t>(receivers.count())) {
        for (int index = 0; index < receivers.count(); ++index) {
            threads_.emplace_back([this, &receivers, index, period] {
                send(receivers[index], taken_[static_cast<size_t>(index)], period);
            });
        }
    }
    ~PacedSenders() {
        stop_ = true;
        for (auto& thread : threads_) {
            thread.join();
        }
    }

    void onTaken(int receiver) {
        taken_[static_cast<size_t>(receiver)].fetch_add(1, std::memory_order_release);
    }

private:
    void send(ScriptedReceiver& receiver, std::atomic<uint64_t>& taken,
              std::chrono::microseconds period) {
        uint64_t sent = 0;
        while (!stop_) {
            std::this_thread::sleep_for(period);
            if (!receiver.send(Response().announce(0, timedBlock()))) {
                continue;
            }
            ++sent;
            while (!stop_ && taken.load(std::memory_order_acquire) < sent) {
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        }
    }

    std::vector<std::atomic<uint64_t>> taken_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
};

// The library as the workstation runs it: loaded by name, reporting to a window of
// the calling thread, every wanted receiver connected before the measurement.
class LibraryReader {
public:
    using OnBlock = std::function<void(int receiver, const TPlrM1Data& block)>;

    LibraryReader(int count, OnBlock onBlock) : onBlock_(std::move(onBlock)) {
        LibraryBinding binding =
            bindLibrary("USBPellorM1.dll", {{plrm1::kRpu8NControlName, control_}});
        module_ = binding.module;
        if (!binding.bound()) {
            throw std::runtime_error(binding.errorLine);
        }
        window_ =
            createWindow([this](uint32_t, uint32_t message, uintptr_t wParam, intptr_t lParam) {
                if (message == WM_PLRM1) {
                    onNotification(plrm1::unpackWParam(wParam), lParam);
                }
                return intptr_t{0};
            });
        TRpuInitParam init{window_, WM_PLRM1, (1u << count) - 1};
        if (control_(0, RpuCommand::RpuInit, &init) != RpuResult::Done) {
            throw std::runtime_error("RpuInit failed");
        }
        const bool allConnected = runUntil([this, count] { return connected_ == count; }, kQuietMs);
        if (!allConnected) {
            throw std::runtime_error("the receivers did not connect");
        }
    }
    ~LibraryReader() {
        control_(0, RpuCommand::RpuUninit, nullptr);
        platform::Message message;
        while (peekMessage(message, PeekMode::Remove)) {
        }
        destroyWindow(window_);
        freeLibrary(module_);
    }

    // Dispatches until at least one more block has been handed to the window.
    void takeBlocks() {
        const uint64_t before = blocks_;
        platform::Message message;
        while (blocks_ == before) {
            if (!getMessage(message, kQuietMs)) {
                throw std::runtime_error("the library went quiet");
            }
            dispatchMessage(message);
        }
    }

private:
    void onNotification(plrm1::RpuWParam target, intptr_t lParam) {
        if (target.event == EV_CONNECT && lParam == 1) {
            ++connected_;
        } else if (target.event == EV_DATA) {
            ++blocks_;
            onBlock_(target.nRpu, *reinterpret_cast<const TPlrM1Data*>(lParam));
        }
    }

    // The library writes its log into the current folder: not the caller's. Made first
    // and so gone last, after the library.
    const platform::testing::ScratchFolder logFolder_{"link-bench-log"};
    const platform::testing::ScopedCurrentDirectory inLogFolder_{logFolder_.path()};
    OnBlock onBlock_;
    ModuleHandle module_;
    TKM1Control control_ = nullptr;
    uint32_t window_ = 0;
    int connected_ = 0;
    uint64_t blocks_ = 0;
};

template <typename Reader>
void flood(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    try {
        Receivers receivers(count);
        receivers.flood();
        uint64_t blocks = 0;
        Reader reader(count, [&blocks](int, const auto&) { ++blocks; });
        for (auto _ : state) {
            reader.takeBlocks();
        }
        state.SetItemsProcessed(static_cast<int64_t>(blocks));
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

double percentile(std::vector<double>& values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

const uint8_t* bytesOf(const uint8_t* block) {
    return block;
}
const uint8_t* bytesOf(const TPlrM1Data& block) {
    return reinterpret_cast<const uint8_t*>(block.Data);
}

template <typename Reader>
void latency(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    try {
        Receivers receivers(count);
        std::vector<double> latenciesUs;
        latenciesUs.reserve(static_cast<size_t>(kLatencySamples) * 2);
        // Made once the reader stands: the library connects its receivers first.
        PacedSenders* senders = nullptr;
        Reader reader(count, [&](int receiver, const auto& block) {
            if (senders != nullptr) {
                latenciesUs.push_back(microsecondsSince(bytesOf(block)));
                senders->onTaken(receiver);
            }
        });
        PacedSenders paced(receivers, kPacePerReceiver * count);
        senders = &paced;
        for (auto _ : state) {
            reader.takeBlocks();
        }
        state.counters["median_us"] = percentile(latenciesUs, 0.5);
        state.counters["p99_us"] = percentile(latenciesUs, 0.99);
        state.SetItemsProcessed(static_cast<int64_t>(latenciesUs.size()));
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

// The library against the driver's own reads, once all have run.
void printAgainstTheDriver(const bench::RateReporter& reporter) {
    std::cout << "\nLibrary against the driver's own reads, same run:\n";
    for (const std::string receivers : {"1", "9"}) {
        reporter.printAgainst(std::cout, receivers + " receiver(s), blocks per second dispatched",
                              "link_flood/" + receivers, "driver_flood/" + receivers);
    }
    for (const std::string receivers : {"1", "9"}) {
        const std::string link = "link_latency/" + receivers;
        const std::string driver = "driver_latency/" + receivers;
        if (const auto median = reporter.against(std::cout, link, driver, "median_us")) {
            std::printf("  %s receiver(s), median latency: receiver to dispatch %.1f us, "
                        "receiver to data-ready %.1f us, so data-ready to dispatch %.1f us\n",
                        receivers.c_str(), median->first, median->second,
                        median->first - median->second);
        }
        if (const auto p99 = reporter.against(std::cout, link, driver, "p99_us")) {
            std::printf("  %s receiver(s), 99th percentile: receiver to dispatch %.1f us, "
                        "receiver to data-ready %.1f us\n",
                        receivers.c_str(), p99->first, p99->second);
        }
    }
}

} // namespace

BENCHMARK(flood<DirectReader>)
    ->Name("driver_flood")
    ->Arg(1)
    ->Arg(9)
    ->Iterations(kFloodBlocks)
    ->UseRealTime();
BENCHMARK(flood<LibraryReader>)
    ->Name("link_flood")
    ->Arg(1)
    ->Arg(9)
    ->Iterations(kFloodBlocks)
    ->UseRealTime();
BENCHMARK(latency<DirectReader>)
    ->Name("driver_latency")
    ->Arg(1)
    ->Arg(9)
    ->Iterations(kLatencySamples)
    ->UseRealTime();
BENCHMARK(latency<LibraryReader>)
    ->Name("link_latency")
    ->Arg(1)
    ->Arg(9)
    ->Iterations(kLatencySamples)
    ->UseRealTime();

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, printAgainstTheDriver);
}
