// The post end to end: the coordinator with its channel and analyzer, the real receiver and
// FFT libraries, on an offscreen Qt application whose loop drains the core queue as the
// program's does, against plnsim with stamped blocks. Each run measures the processor time the
// whole process spends per block, set against the floor measured in the same run: what a block
// cannot cost less than (ProcessFFT(1024, 801): window, transform and 801 magnitudes; plus one
// plain copy of an 801 x 420 frame). One run at real time; then a ladder of speed factors that
// stops at the first one where a block was lost or came late, for the highest clean one.
#include "bench/rate_reporter.h"
#include "common/jfft_interface.h"
#include "common/receiver_codes.h"
#include "common/receiver_records.h"
#include "display/system_resources.h"
#include "driver/sim/block_stamp.h"
#include "platform/core/library_binding.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/testing/scratch_environment.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/ui/application.h"
#include "platform/ui/blit.h"
#include "platform/ui/memory_dc.h"
#include "platform/ui/testing/ui_test_support.h"
#include "receiver_link/testing/sim_process.h"
#include "workstation/channel/instance_km1.h"
#include "workstation/post/ompk_t_core.h"
#include "workstation/program/post_composition.h"
#include "workstation/receivers/plr_m1_core.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFftSize = 1024;
constexpr int kBins = 801;
constexpr int kFrameWidth = 801;
constexpr int kFrameHeight = 420;
constexpr const char* kFloorFft = "floor/ProcessFFT_1024_801";
constexpr const char* kFloorCopy = "floor/plain_copy/801x420";
constexpr const char* kRealTime = "post/real_time";
constexpr const char* kLadder = "post/speed_ladder";
constexpr const char* kBareRepaint = "baseline/bare_qt_repaint/801x420";

constexpr double kRealTimeSeconds = 12;
constexpr double kLadderStepSeconds = 3;
const double kLadderSpeeds[] = {2, 4, 8, 16, 32, 48, 64, 96, 128, 192, 256};
// From the start of plnsim to the receiver connected and blocks coming.
constexpr double kStartSeconds = 30;
// Blocks taken before the measurement, once the channel runs.
constexpr double kWarmUpSeconds = 1;

int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t processCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// Qt's loop, with the core queue drained inside it as in the program, for a while.
void runLoop(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(std::lround(seconds * 1000)), &loop,
                       &QEventLoop::quit);
    loop.exec();
}

bool runLoopUntil(const std::function<bool()>& done, double seconds) {
    const int64_t deadline = steadyNs() + static_cast<int64_t>(seconds * 1e9);
    while (!done() && steadyNs() < deadline) {
        runLoop(0.02);
    }
    return done();
}

// The stamp and the arrival of every block handed to the channel.
class BlockWatch {
public:
    void onBlock(const TPlrM1Data& block) {
        const auto stamp = plnsim::readBlockStamp(
            {reinterpret_cast<const uint8_t*>(block.Data), sizeof block.Data});
        arrivals_.push_back({stamp.value_or(0), stamp.has_value(), steadyNs()});
    }
    void restart() { arrivals_.clear(); }
    size_t blocks() const { return arrivals_.size(); }

    // Blocks missing between the first and the last, counting a block without a stamp or
    // out of order as lost too.
    uint64_t lost() const {
        uint64_t lost = 0;
        for (size_t i = 0; i < arrivals_.size(); ++i) {
            if (!arrivals_[i].stamped) {
                ++lost;
            } else if (i > 0 && arrivals_[i - 1].stamped) {
                const int64_t step = int64_t{arrivals_[i].stamp} - arrivals_[i - 1].stamp;
                lost += step == 1 ? 0 : static_cast<uint64_t>(step > 1 ? step - 1 : 1);
            }
        }
        return lost;
    }

    // How far each block was handed over behind the simulator's schedule, which does not
    // drift, in block periods: its phase is that of the earliest block relative to its stamp.
    std::vector<double> lagsInPeriods(double periodNs) const {
        std::vector<double> lags;
        for (const Arrival& arrival : arrivals_) {
            lags.push_back((static_cast<double>(arrival.ns) - arrival.stamp * periodNs) / periodNs);
        }
        const double earliest = lags.empty() ? 0 : *std::min_element(lags.begin(), lags.end());
        for (double& lag : lags) {
            lag -= earliest;
        }
        return lags;
    }

private:
    struct Arrival {
        uint32_t stamp;
        bool stamped;
        int64_t ns;
    };
    std::vector<Arrival> arrivals_;
};

struct RunFigures {
    double speed = 0;
    uint64_t blocks = 0;
    uint64_t lost = 0;
    // Handed over more than one block period behind the schedule: after the next was due.
    uint64_t late = 0;
    double worstLagPeriods = 0;
    double cpuUsPerBlock = 0;
    double periodNs = 0;
    bool clean() const { return blocks > 0 && lost == 0 && late == 0; }
};

// The post as the program builds it, in a folder of its own with the two libraries it loads
// by name, against plnsim at a speed factor.
class Post {
public:
    explicit Post(double speed) {
        fs::create_symlink(USBPELLORM1_LIBRARY, folder_ / "libUSBPellorM1.so");
        fs::create_symlink(JFFT_LIBRARY, folder_ / "libjFFT.so");
        platform::setProgramFolder(folder_.path());
        platform::setRegistryRoot(folder_ / "registry");
        platform::setDriveFolder('d', folder_ / "drive-d");
        std::string error;
        char speedText[32];
        std::snprintf(speedText, sizeof speedText, "%g", speed);
        if (!sim_.start(PLNSIM_PROGRAM, folder_.path(),
                        {"--receivers", "0", "--stamp", "--speed", speedText}, {0},
                        folder_ / "plnsim.log", error)) {
            throw std::runtime_error("plnsim did not start: " + error);
        }
        core_ = std::make_unique<workstation::TompkCore>(nullptr, workstation::MakeChannel);
        workstation::TPlrM1Core& binding = *core_->PellorM1();
        binding.OnGetData = [this, forward = std::move(binding.OnGetData)](
                                int32_t receiver, int32_t event, intptr_t param) {
            if (event == EV_DATA && param != 0) {
                watch_.onBlock(*reinterpret_cast<const TPlrM1Data*>(param));
            }
            forward(receiver, event, param);
        };
        core_->Init();
        if (!runLoopUntil([this] { return channel().RpuConnected() && watch_.blocks() > 2; },
                          kStartSeconds)) {
            throw std::runtime_error("no blocks from plnsim");
        }
    }
    ~Post() {
        core_.reset();
        sim_.stop();
        platform::installRegistryBackend(nullptr);
        platform::setDriveFolder('d', {});
        platform::setProgramFolder({});
    }
    Post(const Post&) = delete;
    Post& operator=(const Post&) = delete;

    RunFigures measure(double speed, double seconds) {
        runLoop(kWarmUpSeconds);
        watch_.restart();
        const int64_t cpuBefore = processCpuNs();
        runLoop(seconds);
        const int64_t cpuUsed = processCpuNs() - cpuBefore;
        RunFigures figures{speed, watch_.blocks()};
        if (figures.blocks == 0) {
            return figures;
        }
        const double periodNs =
            1e9 * kFftSize / workstation::SampleRateByFreq(channel().Frequency()) / speed;
        figures.periodNs = periodNs;
        figures.lost = watch_.lost();
        for (const double lag : watch_.lagsInPeriods(periodNs)) {
            figures.late += lag > 1 ? 1 : 0;
            figures.worstLagPeriods = std::max(figures.worstLagPeriods, lag);
        }
        figures.cpuUsPerBlock = static_cast<double>(cpuUsed) / 1000.0 / figures.blocks;
        return figures;
    }

private:
    workstation::TInstanceKM1& channel() const {
        return dynamic_cast<workstation::TInstanceKM1&>(*core_->GetInstance(0));
    }

    platform::testing::ScratchFolder folder_{"bench-post"};
    platform::testing::ScopedEnvironment devices_{"PLNDEV_DIR", folder_.string()};
    // The receiver library writes its log into the current folder.
    platform::testing::ScopedCurrentDirectory inFolder_{folder_.path()};
    usbpellor::testing::SimProcess sim_;
    BlockWatch watch_;
    std::unique_ptr<workstation::TompkCore> core_;
};

void setCounters(benchmark::State& state, const RunFigures& figures) {
    state.counters["speed"] = figures.speed;
    state.counters["blocks"] = static_cast<double>(figures.blocks);
    state.counters["lost"] = static_cast<double>(figures.lost);
    state.counters["late"] = static_cast<double>(figures.late);
    state.counters["worst_lag"] = figures.worstLagPeriods;
    state.counters["cpu_us_per_block"] = figures.cpuUsPerBlock;
}

// The pace of the blocks at real time, for the bare repaint to keep.
double realTimePeriodNs = 0;

void postAtRealTime(benchmark::State& state) {
    try {
        for (auto _ : state) {
            Post post(1);
            const RunFigures figures = post.measure(1, kRealTimeSeconds);
            realTimePeriodNs = figures.periodNs;
            setCounters(state, figures);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

// A bare widget of the frame's size showing one of two pictures in turn, with nothing of the
// post in it: what Qt's loop and one copy to the backing store cost to bring a changed frame to
// the screen, beside which the post's own cost a block can be read.
class BareFrame : public QWidget {
public:
    BareFrame() {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(kFrameWidth, kFrameHeight);
        pictures_[0].fill(Qt::black);
        pictures_[1].fill(Qt::green);
    }
    void showNext() {
        shown_ ^= 1;
        update();
    }
    uint64_t paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, pictures_[shown_]);
        ++paints;
    }

private:
    QImage pictures_[2] = {QImage(kFrameWidth, kFrameHeight, QImage::Format_RGB32),
                           QImage(kFrameWidth, kFrameHeight, QImage::Format_RGB32)};
    int shown_ = 0;
};

// The bare frame repainted at the pace the post's blocks came at real time, as long.
void bareRepaint(benchmark::State& state) {
    if (realTimePeriodNs <= 0) {
        state.SkipWithError("no pace: the post's real-time run did not run first");
        return;
    }
    for (auto _ : state) {
        BareFrame frame;
        frame.show();
        QTimer pace;
        QObject::connect(&pace, &QTimer::timeout, &frame, &BareFrame::showNext);
        pace.start(std::chrono::milliseconds(std::lround(realTimePeriodNs / 1e6)));
        runLoop(kWarmUpSeconds);
        frame.paints = 0;
        const int64_t cpuBefore = processCpuNs();
        runLoop(kRealTimeSeconds);
        const int64_t cpuUsed = processCpuNs() - cpuBefore;
        state.counters["frames"] = static_cast<double>(frame.paints);
        state.counters["cpu_us_per_block"] =
            frame.paints > 0 ? static_cast<double>(cpuUsed) / 1000.0 / frame.paints : 0;
    }
}

// Each step's figures, for the lines after the table.
std::vector<RunFigures>& ladderSteps() {
    static std::vector<RunFigures> steps;
    return steps;
}

void speedLadder(benchmark::State& state) {
    try {
        for (auto _ : state) {
            ladderSteps().clear();
            RunFigures highestClean;
            for (const double speed : kLadderSpeeds) {
                Post post(speed);
                const RunFigures figures = post.measure(speed, kLadderStepSeconds);
                ladderSteps().push_back(figures);
                if (!figures.clean()) {
                    break;
                }
                highestClean = figures;
            }
            setCounters(state, highestClean);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

void floorFft(benchmark::State& state) {
    TInitFFT initFFT = nullptr;
    TProcessFFT processFFT = nullptr;
    const platform::LibraryBinding binding = platform::bindLibrary(
        "jFFT.dll", {{jfft::kInitFFTName, initFFT}, {jfft::kProcessFFTName, processFFT}});
    if (!binding.bound()) {
        state.SkipWithError(binding.errorLine.c_str());
        return;
    }
    std::vector<TIQ> samples(kFftSize);
    for (int n = 0; n < kFftSize; ++n) {
        const double phase = 2.0 * std::numbers::pi * 37.3 * n / kFftSize;
        samples[static_cast<size_t>(n)] = {
            static_cast<int16_t>(std::lround(9000 * std::cos(phase))),
            static_cast<int16_t>(std::lround(9000 * std::sin(phase)))};
    }
    std::vector<int32_t> bins(kBins);
    initFFT(kFftSize);
    for (auto _ : state) {
        int32_t maximum = 0;
        int32_t position = 0;
        processFFT(kFftSize, kBins, samples.data(), bins.data(), &maximum, &position);
        benchmark::DoNotOptimize(position);
    }
    state.SetItemsProcessed(state.iterations());
}

void floorCopy(benchmark::State& state) {
    ui::MemoryDC picture(kFrameWidth, kFrameHeight);
    ui::MemoryDC surface(kFrameWidth, kFrameHeight);
    for (auto _ : state) {
        ui::BitBlt(surface, 0, 0, kFrameWidth, kFrameHeight, picture, 0, 0);
        benchmark::DoNotOptimize(surface.Handle()->constBits());
    }
    state.SetItemsProcessed(state.iterations());
}

void printFigures(const char* what, const RunFigures& figures, std::optional<double> floorUs) {
    std::printf("  %s: speed %g, %llu blocks, %llu lost, %llu late (worst %.2f block periods "
                "behind), %.1f us of processor time a block",
                what, figures.speed, static_cast<unsigned long long>(figures.blocks),
                static_cast<unsigned long long>(figures.lost),
                static_cast<unsigned long long>(figures.late), figures.worstLagPeriods,
                figures.cpuUsPerBlock);
    if (floorUs && figures.blocks > 0) {
        std::printf(", %.1f times the floor", figures.cpuUsPerBlock / *floorUs);
    }
    std::printf("\n");
}

void report(const bench::RateReporter& reporter) {
    std::cout << "\nThe post per block against the floor, same run:\n";
    const auto fft = reporter.value(kFloorFft, "items_per_second");
    const auto copy = reporter.value(kFloorCopy, "items_per_second");
    std::optional<double> floorUs;
    if (fft && copy && *fft > 0 && *copy > 0) {
        floorUs = 1e6 / *fft + 1e6 / *copy;
        std::printf("  floor: %.2f us (ProcessFFT %.2f us, frame copy %.2f us)\n", *floorUs,
                    1e6 / *fft, 1e6 / *copy);
    } else {
        std::cout << "*** NO RATIO for the post: its floor " << kFloorFft << " and " << kFloorCopy
                  << " did not both run (filtered out, failed, or renamed)\n";
    }
    const auto counter = [&](const char* run, const char* name) {
        return reporter.value(run, name).value_or(0);
    };
    std::optional<RunFigures> realTime;
    if (reporter.value(kRealTime, "blocks")) {
        realTime = RunFigures{counter(kRealTime, "speed"),
                              static_cast<uint64_t>(counter(kRealTime, "blocks")),
                              static_cast<uint64_t>(counter(kRealTime, "lost")),
                              static_cast<uint64_t>(counter(kRealTime, "late")),
                              counter(kRealTime, "worst_lag"),
                              counter(kRealTime, "cpu_us_per_block")};
        printFigures("real time", *realTime, floorUs);
    }
    if (const auto bare = reporter.value(kBareRepaint, "cpu_us_per_block"); bare && *bare > 0) {
        std::printf(
            "  a bare Qt widget of the frame repainted at the same pace: %.1f us of processor "
            "time a frame",
            *bare);
        if (floorUs) {
            std::printf(", %.1f times the floor", *bare / *floorUs);
        }
        if (realTime && realTime->blocks > 0) {
            std::printf("; the post a block costs %.1f times that",
                        realTime->cpuUsPerBlock / *bare);
        }
        std::printf("\n");
    }
    for (const RunFigures& step : ladderSteps()) {
        printFigures(step.clean() ? "clean" : "NOT CLEAN", step, floorUs);
    }
    if (reporter.value(kLadder, "speed")) {
        // The ladder starts above real time, which counts as its first step.
        const double ladder = counter(kLadder, "speed");
        const double highest = ladder > 0 ? ladder : realTime && realTime->clean() ? 1 : 0;
        std::printf("  highest speed factor with no block lost or late: %g\n", highest);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ui::keepScaleFactorOne();
    // Qt sees only the program's name: the rest of the command line is the benchmark's.
    int qtArgc = 1;
    QApplication qtApplication(qtArgc, argv);
    display::installResources();
    // The program's application object, whose loop drains the core queue; a box the post
    // might open is answered at once instead of waiting for an operator.
    ui::ApplicationScope application;

    benchmark::RegisterBenchmark(kFloorFft, floorFft);
    benchmark::RegisterBenchmark(kFloorCopy, floorCopy);
    benchmark::RegisterBenchmark(kRealTime, postAtRealTime)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(kBareRepaint, bareRepaint)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(kLadder, speedLadder)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    return bench::runBenchmarks(argc, argv, report);
}
