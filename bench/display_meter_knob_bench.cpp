// The level meter and the tuning knob as the analyzer drives them: a level written to
// the meter (the face, the lamp and the needle's two segments redrawn, then copied to
// the control's surface), and one step of the knob (the knob and its dimple copied,
// then the picture copied to the surface). A readout's caption as a block writes it:
// the level formatted, then the label's cell filled, its text measured and drawn; and
// the same caption repainted unchanged. Each is set against a plain copy of a
// picture of the control's size, in the same run, and reports the heap blocks it takes
// per write or step after the first. Ratios are printed after the table, from the
// medians when run with --benchmark_repetitions.
#include "bench/allocation_counter.h"
#include "bench/rate_reporter.h"
#include "display/level_disp.h"
#include "display/testing/synthetic_frames.h"
#include "display/val_cod.h"

#include "platform/ui/blit.h"
#include "platform/ui/format.h"
#include "platform/ui/memory_dc.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void countAllocations(benchmark::State& state, const bench::AllocationScope& scope) {
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(scope.taken()) / double(state.iterations()));
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void meterValueWrite(benchmark::State& state) {
    display::TLevelDisp meter(nullptr);
    meter.HandleNeeded();
    meter.Loaded();
    meter.SetAverage(8);
    int frame = 0;
    meter.SetValue(synthetic::levelSweep(frame++)); // the first picture makes the surface
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        meter.SetValue(synthetic::levelSweep(frame++));
        benchmark::DoNotOptimize(meter.Surface().constBits());
    }
    countAllocations(state, allocations);
}

void knobStep(benchmark::State& state) {
    display::TValCod knob(nullptr);
    knob.HandleNeeded();
    knob.OneStep(true);
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        knob.OneStep(true);
        benchmark::DoNotOptimize(knob.Surface().constBits());
    }
    countAllocations(state, allocations);
}

constexpr int kReadoutWidth = 83;
constexpr int kReadoutHeight = 14;

// What a label's paint does with its canvas.
void paintCaption(ui::Canvas& canvas, const QString& caption) {
    canvas.Brush.Style = ui::bsSolid;
    canvas.Brush.Color = ui::clBlack;
    canvas.FillRect({0, 0, kReadoutWidth, kReadoutHeight});
    canvas.Font.Color = ui::clLime;
    const int x = (kReadoutWidth - canvas.TextWidth(caption)) / 2;
    canvas.Brush.Style = ui::bsClear;
    canvas.TextOut(x, 0, caption);
}

void readoutWrite(benchmark::State& state, bool changing) {
    ui::MemoryDC readout(kReadoutWidth, kReadoutHeight);
    int frame = 0;
    for (auto _ : state) {
        const double level = synthetic::levelSweep(changing ? frame++ : frame) / 10.0;
        paintCaption(readout, ui::Format("As= %5.1f дБ", {level}));
        readout.flush();
        benchmark::DoNotOptimize(readout.Handle()->constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void plainCopy(benchmark::State& state, int width, int height) {
    ui::MemoryDC picture(width, height);
    ui::MemoryDC surface(width, height);
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        ui::BitBlt(surface, 0, 0, width, height, picture, 0, 0);
        benchmark::DoNotOptimize(surface.Handle()->constBits());
    }
    countAllocations(state, allocations);
}

BENCHMARK(meterValueWrite)->Name("meter/value_write");
BENCHMARK_CAPTURE(plainCopy, meter, 129, 53)->Name("meter/plain_copy");
BENCHMARK(knobStep)->Name("knob/step");
BENCHMARK_CAPTURE(plainCopy, knob, 64, 65)->Name("knob/plain_copy");
BENCHMARK_CAPTURE(readoutWrite, changing, true)->Name("readout/caption_write");
BENCHMARK_CAPTURE(readoutWrite, unchanged, false)->Name("readout/same_caption");
BENCHMARK_CAPTURE(plainCopy, readout, kReadoutWidth, kReadoutHeight)->Name("readout/plain_copy");

} // namespace

int main(int argc, char** argv) {
    return bench::runControlBenchmarksAgainstPlainCopies(argc, argv);
}
