// The analyzer window in its wide layout as the channel drives it, per display frame: the
// frame written into the spectrum panel (its background and overlay drawn by the window),
// then the level and the place of the maximum, in each of the four kinds. The baseline is
// a plain copy of an 801 by 420 picture in the same run; shown, the frame also reaches the
// screen as the program's loop takes it there, through Qt's paint of what changed. A full repaint
// of the window (Qt rendering every control into a pixmap) is set against a plain copy of the
// window's client size, in the process's processor time: Qt may hand image work to its own threads.
// Heap blocks per frame are counted after the first frame.
#include "bench/allocation_counter.h"
#include "bench/rate_reporter.h"
#include "display/j_spectrum.h"
#include "display/testing/synthetic_frames.h"
#include "workstation/analyzer/analyzer_form.h"

#include "platform/ui/blit.h"
#include "platform/ui/memory_dc.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFramesKept = 64;

// The window as the channel leaves it after its restore.
std::unique_ptr<workstation::TAnalyzerForm> makeWindow(display::TCRTScreenKind kind) {
    auto form = std::make_unique<workstation::TAnalyzerForm>(nullptr);
    form->OnCommand2Parent = [](int32_t, intptr_t) {};
    form->SetRpuConnected(true);
    form->SetAmpIF(100);
    form->SetVSetkaShift(66);
    form->SetIsLogarithm(true);
    form->SetIsHisto(true);
    form->SetExtendedSpectr(true);
    form->SetFrequency(5000000);
    form->SetCRT_LevelMarker_dB(-20.0f);
    form->Init();
    form->CRT().SetKind(kind);
    form->SetStart(true);
    form->Show();
    return form;
}

struct Frame {
    display::TMemBuffer buffer;
    int maxPosition;
};

std::vector<Frame> makeFrames(int points, int height) {
    std::vector<Frame> frames;
    for (int i = 0; i < kFramesKept; ++i) {
        Frame frame{synthetic::carrierOnNoise(i, points, height), 0};
        frame.maxPosition =
            int(std::max_element(frame.buffer.begin(), frame.buffer.begin() + points) -
                frame.buffer.begin());
        frames.push_back(frame);
    }
    return frames;
}

void reportAllocations(benchmark::State& state, const bench::AllocationScope& taken) {
    state.counters["allocs_per_frame"] = double(taken.taken()) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void displayFrame(benchmark::State& state, display::TCRTScreenKind kind, bool shown) {
    auto form = makeWindow(kind);
    display::TJSpectrum& screen = form->CRT();
    const std::vector<Frame> frames = makeFrames(screen.PointCount(), screen.Height());
    size_t next = 0;
    const auto write = [&] {
        const Frame& frame = frames[next++ % frames.size()];
        screen.SetBuffer(&frame.buffer);
        form->SetLevel(float(frame.maxPosition % 40) - 60.0f);
        form->SetMaxPosition(frame.maxPosition);
    };
    const auto show = [&] {
        if (shown) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        }
    };
    // The window is exposed on the screen first, as the program's loop would have done.
    QCoreApplication::processEvents();
    write();
    show();
    const bench::AllocationScope taken;
    for (auto _ : state) {
        write();
        show();
        benchmark::DoNotOptimize(screen.Surface().constBits());
    }
    reportAllocations(state, taken);
}

void fullRepaint(benchmark::State& state) {
    auto form = makeWindow(display::skWave);
    benchmark::DoNotOptimize(form->grab().cacheKey());
    const bench::AllocationScope taken;
    for (auto _ : state) {
        const QPixmap shown = form->grab();
        benchmark::DoNotOptimize(shown.cacheKey());
    }
    reportAllocations(state, taken);
}

void plainCopy(benchmark::State& state, int width, int height) {
    ui::MemoryDC picture(width, height);
    ui::MemoryDC surface(width, height);
    const bench::AllocationScope taken;
    for (auto _ : state) {
        ui::BitBlt(surface, 0, 0, width, height, picture, 0, 0);
        benchmark::DoNotOptimize(surface.Handle()->constBits());
    }
    reportAllocations(state, taken);
}

const std::pair<const char*, display::TCRTScreenKind> kKinds[] = {
    {"wave", display::skWave},
    {"spectrum", display::skSpectrum},
    {"scroll", display::skScroll},
    {"waterfall", display::skWaterFall}};

void registerBenchmarks() {
    for (const auto& [name, kind] : kKinds) {
        benchmark::RegisterBenchmark(("analyzer_frame/" + std::string(name) + "/801x420").c_str(),
                                     displayFrame, kind, false);
        benchmark::RegisterBenchmark(
            ("analyzer_frame_shown/" + std::string(name) + "/801x420").c_str(), displayFrame, kind,
            true)
            ->MeasureProcessCPUTime();
    }
    benchmark::RegisterBenchmark("plain_copy/801x420", plainCopy, 801, 420);
    benchmark::RegisterBenchmark("analyzer_repaint/1082x613", fullRepaint)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("plain_copy/1082x613", plainCopy, 1082, 613);
}

std::string baselineOf(const std::string& name) {
    return "plain_copy/" + name.substr(name.rfind('/') + 1);
}

} // namespace

int main(int argc, char** argv) {
    registerBenchmarks();
    return bench::runControlBenchmarks(argc, argv, [](const bench::RateReporter& reporter) {
        reporter.printRatios(std::cout,
                             "Frames per second, against a plain copy of a picture of the same "
                             "size (same run):",
                             baselineOf);
    });
}
