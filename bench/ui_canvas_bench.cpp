// A full picture of the extended spectrum screen (801 by 420) as the display
// controls make one: the background filled, an 801-point trace, 801 spectrum
// bars, two exclusive-or cursor lines, then the whole picture copied to the
// control's surface. The baseline is a plain copy of a picture of the same size,
// in the same run; a third measure draws the same picture through a QPainter,
// call by call, which is what the canvas's own scan-line drawing saves.
// Ratios are printed after the table, from the medians when run with
// --benchmark_repetitions.
#include "bench/rate_reporter.h"
#include "platform/ui/blit.h"
#include "platform/ui/memory_dc.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 801;
constexpr int kHeight = 420;

// A trace with peaks and noise, fixed so that every run draws the same.
std::vector<QPoint> trace() {
    std::vector<QPoint> points;
    uint32_t noise = 1;
    for (int x = 0; x < kWidth; ++x) {
        noise = noise * 1664525u + 1013904223u;
        const double level = 60 + 250 * std::exp(-std::pow((x - 400) / 25.0, 2)) +
                             120 * std::exp(-std::pow((x - 150) / 8.0, 2)) + (noise >> 27);
        points.emplace_back(x, kHeight - 1 - int(level));
    }
    return points;
}

void drawPicture(ui::Canvas& canvas, const std::vector<QPoint>& points) {
    canvas.Pen.Mode = ui::pmCopy;
    canvas.Brush.Color = ui::clBlack;
    canvas.FillRect({0, 0, kWidth, kHeight});
    canvas.Pen.Color = ui::clGreen;
    for (const QPoint& point : points) {
        canvas.MoveTo(point.x(), point.y());
        canvas.LineTo(point.x(), kHeight);
    }
    canvas.Pen.Color = ui::clLime;
    canvas.Polyline(points);
    canvas.Pen.Color = ui::clWhite;
    canvas.Pen.Mode = ui::pmXor;
    canvas.MoveTo(300, 0);
    canvas.LineTo(300, kHeight);
    canvas.MoveTo(0, 200);
    canvas.LineTo(kWidth - 1, 200);
}

void drawnAndCopied(benchmark::State& state) {
    const std::vector<QPoint> points = trace();
    ui::MemoryDC picture(kWidth, kHeight);
    ui::MemoryDC surface(kWidth, kHeight);
    for (auto _ : state) {
        drawPicture(picture, points);
        ui::BitBlt(surface, 0, 0, kWidth, kHeight, picture, 0, 0);
        benchmark::DoNotOptimize(surface.Handle()->constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void plainCopy(benchmark::State& state) {
    ui::MemoryDC picture(kWidth, kHeight);
    drawPicture(picture, trace());
    ui::MemoryDC surface(kWidth, kHeight);
    for (auto _ : state) {
        ui::BitBlt(surface, 0, 0, kWidth, kHeight, picture, 0, 0);
        benchmark::DoNotOptimize(surface.Handle()->constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void paintedByQPainter(benchmark::State& state) {
    const std::vector<QPoint> points = trace();
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    QImage surface(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        {
            QPainter painter(&picture);
            painter.fillRect(0, 0, kWidth, kHeight, Qt::black);
            QPen pen(QColor(0, 128, 0), 0);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            for (const QPoint& point : points) {
                painter.drawLine(point, QPoint(point.x(), kHeight));
            }
            pen.setColor(Qt::green);
            painter.setPen(pen);
            painter.drawPolyline(points.data(), int(points.size()));
            pen.setColor(Qt::white);
            painter.setPen(pen);
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter.drawLine(300, 0, 300, kHeight);
            painter.drawLine(0, 200, kWidth - 1, 200);
        }
        {
            QPainter painter(&surface);
            painter.drawImage(0, 0, picture);
        }
        benchmark::DoNotOptimize(surface.constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

BENCHMARK(drawnAndCopied)->Name("picture/drawn_and_copied");
BENCHMARK(plainCopy)->Name("picture/plain_copy");
BENCHMARK(paintedByQPainter)->Name("picture/qpainter_drawn_and_copied");

} // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [](const bench::RateReporter& reporter) {
        reporter.printRatios(std::cout,
                             "Pictures per second against a plain copy of the same size, same run:",
                             bench::plainCopyOfGroup);
    });
}
