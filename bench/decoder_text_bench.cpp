// The decoder window's text at its cap of 100 lines, per decoder event: eight characters
// with a line break, appended, the oldest line dropped, the caret put at the end and the
// text scrolled. The baseline is the same append to a plain QPlainTextEdit that Qt caps at
// 100 lines itself, in the same run.
#include "bench/rate_reporter.h"
#include "workstation/windows/ompk_decods.h"

#include "platform/core/paths.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr int kLines = 100;
constexpr char kLine[] = "RYRYCQ7\n";

TDecodData decoderEvent() {
    TDecodData data{};
    data.Count = static_cast<int32_t>(std::strlen(kLine));
    std::memcpy(data.Data, kLine, std::strlen(kLine));
    return data;
}

void decoderWindow(benchmark::State& state) {
    // The window reads and writes its presets beside the program.
    const QTemporaryDir programFolder;
    platform::setProgramFolder(programFolder.path().toStdString());
    auto form = std::make_unique<workstation::TDecodForm>(nullptr);
    form->Show();
    const TDecodData event = decoderEvent();
    for (int line = 0; line < kLines + 1; ++line) {
        form->AddDecodData(event);
    }
    for (auto _ : state) {
        form->AddDecodData(event);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    form.reset();
    platform::setProgramFolder({});
}

void plainTextEdit(benchmark::State& state) {
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.setMaximumBlockCount(kLines + 1); // the lines and the empty one after the last break
    edit.resize(509, 210);
    edit.show();
    const QString line = QString::fromLatin1(kLine);
    const auto append = [&] {
        QTextCursor cursor(edit.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(line);
        edit.moveCursor(QTextCursor::End);
        edit.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    };
    for (int n = 0; n < kLines + 1; ++n) {
        append();
    }
    for (auto _ : state) {
        append();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("decoder_text/window", decoderWindow);
    benchmark::RegisterBenchmark("decoder_text/plain_text_edit", plainTextEdit);
    return bench::runControlBenchmarks(argc, argv, [](const bench::RateReporter& reporter) {
        reporter.printRatios(std::cout,
                             "Decoder events per second at 100 lines, against a plain text edit "
                             "capped at 100 lines (same run):",
                             [](const std::string& run) {
                                 return run == "decoder_text/window"
                                            ? std::string("decoder_text/plain_text_edit")
                                            : std::string();
                             });
    });
}
