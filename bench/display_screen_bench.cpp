// The spectrum panel as the analyzer drives it: frames of a carrier drifting over noise,
// one value per column (StepX 1), written through Buffer at the analyzer's two sizes, in
// each of the four kinds, with the owner's background (a fill, a status line and about
// 2.7k single grid pixels at 801 by 420) and two marker lines drawn in the panel's events,
// two exclusive-or cursors and the held maxima. Each frame is averaged, drawn and copied
// to the control's surface; a second measure also has Qt render the shown control into a
// pixmap (grab), the whole way to a window's backing store. The baseline is a plain copy
// of a picture of the same size in the same run; the sliding average is measured alone,
// at 32 and at its limit of 32767 frames. Allocations per frame are counted after the
// first frame. Ratios are printed after the table, from the medians when run with
// --benchmark_repetitions.
#include "bench/allocation_counter.h"
#include "bench/rate_reporter.h"
#include "display/frame_averager.h"
#include "display/j_spectrum.h"
#include "display/testing/synthetic_frames.h"

#include "platform/ui/blit.h"
#include "platform/ui/memory_dc.h"

#include <QPixmap>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Size {
    int width, height;
};

constexpr Size kSizes[] = {{401, 210}, {801, 420}};
constexpr int kFramesKept = 64;

std::string sizeName(Size size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::vector<display::TMemBuffer> makeFrames(Size size) {
    std::vector<display::TMemBuffer> frames;
    for (int i = 0; i < kFramesKept; ++i) {
        frames.push_back(synthetic::carrierOnNoise(i, size.width, size.height));
    }
    return frames;
}

// Heap blocks taken inside the owner's events (Qt's text drawing takes some), so that
// the panel's own can be told apart.
uint64_t ownerAllocations = 0;

// The analyzer's window: a background with a status line and a dotted grid drawn before
// the panel's own drawing (unless the history covers it), and two marker lines after it.
void attachOwnerDrawing(display::TJSpectrum& spectrum) {
    spectrum.OnBackPaint = [&spectrum](ui::Control*) {
        if (spectrum.HistoryCoversPicture()) {
            return;
        }
        const bench::AllocationScope owner;
        display::TMemCanvas& canvas = spectrum.Canvas();
        const int width = spectrum.Width();
        const int height = spectrum.Height();
        canvas.Brush.Color = ui::clBlack;
        canvas.FillRect({0, 0, width, height});
        for (int x = 0; x < width; x += width / 10) {
            for (int y = 0; y < height; y += 4) {
                canvas.SetPixel(x, y, ui::clGray);
            }
        }
        for (int y = 0; y < height; y += height / 10) {
            for (int x = 0; x < width; x += 6) {
                canvas.SetPixel(x, y, ui::clGray);
            }
        }
        canvas.Font.Color = ui::clYellow;
        canvas.Brush.Style = ui::bsClear;
        canvas.TextOut(4, 2, QStringLiteral("12345.6 kHz  ATT 0 dB"));
        ownerAllocations += owner.taken();
    };
    spectrum.OnPaint = [&spectrum](ui::Control*) {
        display::TMemCanvas& canvas = spectrum.Canvas();
        canvas.Pen.Mode = ui::pmCopy;
        canvas.Pen.Style = ui::psSolid;
        canvas.Pen.Color = ui::clRed;
        for (int x : {spectrum.Width() / 3, 2 * spectrum.Width() / 3}) {
            canvas.MoveTo(x, 0);
            canvas.LineTo(x, spectrum.Height());
        }
    };
}

std::unique_ptr<display::TJSpectrum> makePanel(Size size, display::TCRTScreenKind kind,
                                               QWidget* host) {
    auto spectrum = std::make_unique<display::TJSpectrum>(nullptr);
    if (host != nullptr) {
        spectrum->QWidget::setParent(host);
    }
    spectrum->SetBounds(0, 0, size.width, size.height);
    spectrum->SetKind(kind);
    spectrum->SetScrollHeight(size.height / 2);
    spectrum->SetPorog(size.height / 8);
    spectrum->SetDrawMax(true);
    spectrum->Loaded();
    spectrum->Show();
    for (display::TLineCursor* cursor : {&spectrum->VCursor1(), &spectrum->VCursor2()}) {
        cursor->SetVisible(true);
    }
    spectrum->VCursor1().SetValue(size.width / 4);
    spectrum->VCursor2().SetValue(size.width / 2);
    attachOwnerDrawing(*spectrum);
    return spectrum;
}

// All blocks taken per frame, and those of them taken in the owner's events.
class FrameAllocations {
public:
    FrameAllocations() : ownerAtStart_(ownerAllocations) {}
    void report(benchmark::State& state) const {
        const double frames = double(state.iterations());
        state.counters["allocs_per_frame"] = double(all_.taken()) / frames;
        state.counters["owner_allocs"] = double(ownerAllocations - ownerAtStart_) / frames;
    }

private:
    uint64_t ownerAtStart_;
    bench::AllocationScope all_;
};

void framesToSurface(benchmark::State& state, Size size, display::TCRTScreenKind kind) {
    const std::vector<display::TMemBuffer> frames = makeFrames(size);
    auto spectrum = makePanel(size, kind, nullptr);
    spectrum->SetBuffer(&frames[0]);
    size_t next = 1;
    const FrameAllocations allocations;
    for (auto _ : state) {
        spectrum->SetBuffer(&frames[next++ % frames.size()]);
        benchmark::DoNotOptimize(spectrum->Surface().constBits());
    }
    allocations.report(state);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void framesGrabbed(benchmark::State& state, Size size, display::TCRTScreenKind kind) {
    const std::vector<display::TMemBuffer> frames = makeFrames(size);
    QWidget host;
    host.resize(size.width, size.height);
    auto spectrum = makePanel(size, kind, &host);
    host.show();
    spectrum->SetBuffer(&frames[0]);
    benchmark::DoNotOptimize(spectrum->grab().cacheKey());
    size_t next = 1;
    const FrameAllocations allocations;
    for (auto _ : state) {
        spectrum->SetBuffer(&frames[next++ % frames.size()]);
        const QPixmap shown = spectrum->grab();
        benchmark::DoNotOptimize(shown.cacheKey());
    }
    allocations.report(state);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void plainCopy(benchmark::State& state, Size size) {
    ui::MemoryDC picture(size.width, size.height);
    ui::MemoryDC surface(size.width, size.height);
    const FrameAllocations allocations;
    for (auto _ : state) {
        ui::BitBlt(surface, 0, 0, size.width, size.height, picture, 0, 0);
        benchmark::DoNotOptimize(surface.Handle()->constBits());
    }
    allocations.report(state);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// A full ring: every frame sums all `average` rows. The ring is filled through one column
// so that reaching the limit does not take minutes; the rows' other columns are zero,
// which costs the same to add.
void slidingAverage(benchmark::State& state, int average) {
    constexpr int points = 801;
    const display::TMemBuffer frame = synthetic::carrierOnNoise(0, points, 420);
    display::FrameAverager averager;
    averager.SetAverage(average);
    averager.reset();
    for (int i = 0; i < average; ++i) {
        averager.add(frame, 1);
    }
    const FrameAllocations allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(averager.add(frame, points));
        benchmark::DoNotOptimize(averager.result().data());
    }
    allocations.report(state);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

const std::pair<const char*, display::TCRTScreenKind> kKinds[] = {
    {"wave", display::skWave},
    {"spectrum", display::skSpectrum},
    {"scroll", display::skScroll},
    {"waterfall", display::skWaterFall}};

void registerBenchmarks() {
    for (Size size : kSizes) {
        for (const auto& [name, kind] : kKinds) {
            benchmark::RegisterBenchmark(
                ("frame/" + std::string(name) + "/" + sizeName(size)).c_str(), framesToSurface,
                size, kind);
        }
        for (const auto& [name, kind] : kKinds) {
            benchmark::RegisterBenchmark(
                ("frame_grabbed/" + std::string(name) + "/" + sizeName(size)).c_str(),
                framesGrabbed, size, kind);
        }
        benchmark::RegisterBenchmark(("plain_copy/" + sizeName(size)).c_str(), plainCopy, size);
    }
    for (int average : {32, 32767}) {
        benchmark::RegisterBenchmark(("sliding_average/" + std::to_string(average)).c_str(),
                                     slidingAverage, average)
            ->Unit(benchmark::kMillisecond);
    }
}

// The plain copy of the size a run is named for; the averaging runs at 801 by 420.
std::string baselineOf(const std::string& name) {
    const size_t slash = name.rfind('/');
    const std::string size = name.substr(slash + 1);
    return "plain_copy/" + (size.find('x') != std::string::npos ? size : "801x420");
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
