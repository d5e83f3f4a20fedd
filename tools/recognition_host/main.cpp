// The recognition host: loads the recognition library as a host program of the post
// does, feeds it jobs from the synthetic band or a recording, and prints each result.
#include "tools/recognition_host/host_options.h"
#include "tools/recognition_host/result_line.h"
#include "tools/recognition_host/sample_source.h"

#include "display/system_resources.h"
#include "platform/core/library_binding.h"
#include "platform/core/message_loop.h"
#include "platform/core/paths.h"
#include "platform/core/thread.h"
#include "platform/core/window.h"
#include "platform/ui/application.h"
#include "recognition/main_ctrl.h"
#include "recognition/recognition_records.h"

#include <QApplication>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

using recognition::MainCtrlProc;
using recognition::TChannelSetupHead;
using recognition::TRecognResult;

// The message number the setup block tells the library to post each result with; the host window's
// callback matches on it.
constexpr uint32_t kResultMessage = 0x0400 + 1;

// Dispatches the loading thread's messages, with Qt's events when Qt runs, until `done`
// holds; false when ten seconds passed without it.
bool pumpUntil(const std::function<bool()>& done, bool withQt) {
    // Measured from the call, so each job gets its own ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        if (withQt) {
            // Qt's events, then the posts of the core queue; neither waits.
            ui::Application::instance()->ProcessMessages();
            platform::sleepMs(1);
        } else {
            platform::Message message;
            // Waits at most 10 ms for a message, so `done` and the deadline are rechecked even
            // when nothing arrives.
            if (platform::getMessage(message, 10)) {
                platform::dispatchMessage(message);
            }
        }
    }
    // Asked once more, so a condition met on the last pass still counts as success.
    return done();
}

std::vector<uint8_t> setupBlock(uint32_t hostWnd, float rate, int channels,
                                recognition::TClassNameList* names) {
    // The head is followed, at the offset the library computes for `channels`, by one pointer to
    // `names`. Here `sizeof names` is the size of that pointer, not of the list. The list stays
    // with the caller, and runJobs reads it right after CM_INIT.
    std::vector<uint8_t> block(recognition::setupClassNamesOffset(channels) + sizeof names);
    const TChannelSetupHead head{0, 0, 0, hostWnd, kResultMessage, rate, channels};
    std::memcpy(block.data(), &head, sizeof head);
    std::memcpy(block.data() + recognition::setupClassNamesOffset(channels), &names, sizeof names);
    return block;
}

// Finds the diagnostic window among Qt's top-level widgets by its title. Returns null when none is
// shown, which the screenshot step reports as a failure.
QWidget* diagnosticWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle() == QLatin1String("Login")) {
            return widget;
        }
    }
    return nullptr;
}

int runJobs(const recognition_host::HostOptions& options, MainCtrlProc mainCtrl, bool withQt) {
    std::string error;
    std::vector<std::unique_ptr<recognition_host::SampleSource>> sources;
    // One source per channel, each made on its own from the same scene or file, so every channel
    // reads a recording from its start.
    for (int c = 0; c < options.channels; ++c) {
        sources.push_back(options.ifsFile.empty()
                              ? recognition_host::bandSource(options.sceneFile, options.frequencyHz,
                                                             options.bandHz, error)
                              : recognition_host::recordingSource(options.ifsFile, error));
        if (sources.back() == nullptr) {
            std::fprintf(stderr, "recognition_host: %s\n", error.c_str());
            return 1;
        }
    }
    // All channels share the first source's rate; the setup block and every task carry it.
    const float rate = sources[0]->sampleRate();
    std::vector<TRecognResult> results;
    // Results come back as messages to this window, and the callback copies each record out of
    // lParam when it is dispatched.
    const uint32_t host = platform::createWindow(
        [&](uint32_t, uint32_t message, uintptr_t, intptr_t lParam) -> intptr_t {
            if (message == kResultMessage) {
                results.push_back(*reinterpret_cast<const TRecognResult*>(lParam));
            }
            return 0;
        });
    recognition::TClassNameList names{};
    auto setup = setupBlock(host, rate, options.channels, &names);
    mainCtrl(recognition::CM_INIT, setup.data());
    // Built after CM_INIT from the list the library filled in, and from the alphabet in the
    // current folder, which main has already made the reference folder.
    const recognition_host::ClassNames classNames(names, std::filesystem::current_path() /
                                                             recognition_host::kAlphabetFile);
    if (options.debugWindow) {
        recognition::TDebugParam show{0, 1};
        mainCtrl(recognition::CM_DEBUG, &show);
    }
    int status = 0;
    std::array<recognition::TIQ, 1024> block;
    // A failing job ends the run after its results are printed; later jobs are not started.
    for (int job = 0; job < options.jobs && status == 0; ++job) {
        for (int c = 0; c < options.channels; ++c) {
            recognition::TRecognTask task{};
            task.Channel = c;
            // Tags count from 1 across jobs and channels: with two channels, job 1 channel 1 gets
            // 1 * 2 + 1 + 1 = 4.
            task.Tag = job * options.channels + c + 1;
            task.Frequency = options.frequencyHz;
            task.MinLevel = options.minLevel;
            task.ClassMask = options.classMask;
            task.Options = options.options;
            task.Band = options.bandHz;
            task.Duration = options.durationMs;
            task.SampleRate = rate;
            // Every channel gets its task before any data is sent.
            mainCtrl(recognition::CM_RECOGNITION, &task);
        }
        for (int c = 0; c < options.channels; ++c) {
            int32_t answer = recognition::CR_MORE_DATA;
            // Blocks of 1024 samples go to the channel until the library answers anything but
            // CR_MORE_DATA.
            while (answer == recognition::CR_MORE_DATA) {
                if (!sources[static_cast<size_t>(c)]->nextBlock(block)) {
                    std::fprintf(stderr, "recognition_host: the recording ran out\n");
                    // The channel's task is reset so the library stops waiting for its data. The
                    // break leaves only this channel's loop, so the remaining channels are still
                    // fed.
                    mainCtrl(recognition::CM_RESET_TASK, reinterpret_cast<void*>(intptr_t{c}));
                    status = 1;
                    break;
                }
                recognition::TChannelData data{c, 1024, block.data()};
                answer = mainCtrl(recognition::CM_DATA, &data);
            }
        }
        // Results accumulate over all jobs, so after job n, counted from 0, the vector should hold
        // (n + 1) * channels records.
        const size_t expected =
            static_cast<size_t>(job + 1) * static_cast<size_t>(options.channels);
        // Skipped once a recording ran out, since the reset channel's result is not awaited.
        if (status == 0 && !pumpUntil([&] { return results.size() >= expected; }, withQt)) {
            std::fprintf(stderr, "recognition_host: no result within ten seconds\n");
            status = 1;
        }
        // Prints this job's results only, starting at index 4 for job 2 with two channels. After a
        // timeout, whatever did arrive is still printed.
        for (size_t i = expected - static_cast<size_t>(options.channels); i < results.size(); ++i) {
            std::printf("%s\n", recognition_host::resultLine(results[i], classNames).c_str());
        }
        std::fflush(stdout);
    }
    if (!options.screenshot.empty()) {
        QWidget* window = diagnosticWindow();
        // Long enough for the window to be laid out and painted.
        for (int i = 0; i < 20 && withQt; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        if (window == nullptr || !window->grab().save(QString::fromStdString(options.screenshot))) {
            std::fprintf(stderr, "recognition_host: cannot save the diagnostic window to %s\n",
                         options.screenshot.c_str());
            status = 1;
        }
    }
    // The library is uninitialised before the window it posts results to is destroyed.
    mainCtrl(recognition::CM_UNINIT, nullptr);
    platform::destroyWindow(host);
    return status;
}

} // namespace

// Exits 2 on a bad command line and 0 after help. It exits 1 when the reference folder, the
// library or a job fails, and 0 otherwise.
int main(int argc, char** argv) {
    std::string error;
    const auto options =
        recognition_host::parseOptions(std::span(argv, static_cast<size_t>(argc)), error);
    if (!options) {
        std::fprintf(stderr, "recognition_host: %s\n%s", error.c_str(),
                     recognition_host::usageText().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(recognition_host::usageText().c_str(), stdout);
        return 0;
    }
    // The library reads its reference set from the current folder: go there, with the
    // files named on the command line made absolute first.
    auto run = *options;
    const std::filesystem::path current = std::filesystem::current_path();
    // Made absolute against the starting folder, since the current folder changes below and
    // relative names would then resolve inside the reference folder.
    for (std::string* file : {&run.ifsFile, &run.sceneFile, &run.screenshot}) {
        if (!file->empty()) {
            *file = (current / *file).string();
        }
    }
    const std::filesystem::path references =
        recognition_host::referenceFolder(run, current, platform::programFolder());
    std::error_code failed;
    // The error_code overload reports a missing or unreadable folder here instead of throwing.
    std::filesystem::current_path(references, failed);
    if (failed) {
        std::fprintf(stderr, "recognition_host: cannot read the reference set in %s: %s\n",
                     references.c_str(), failed.message().c_str());
        return 1;
    }
    // The diagnostic window is made only where Qt's application runs when the library loads.
    std::unique_ptr<QApplication> qtApplication;
    std::unique_ptr<ui::Application> application;
    // --screenshot sets this flag too, so a screenshot run always has Qt.
    if (run.debugWindow) {
        qtApplication = std::make_unique<QApplication>(argc, argv);
        application = std::make_unique<ui::Application>();
        display::installResources();
    }
    MainCtrlProc mainCtrl = nullptr;
    // Binds kMainCtrlName to `mainCtrl`; runJobs is reached only when the binding succeeded.
    const platform::LibraryBinding library =
        platform::bindLibrary("Ondrel0.dll", {{recognition::kMainCtrlName, mainCtrl}});
    if (!library.bound()) {
        std::fprintf(stderr, "recognition_host: %s\n", library.errorLine.c_str());
        return 1;
    }
    // Qt's events are pumped exactly when the ui::Application exists, that is, when the diagnostic
    // window was asked for.
    const int status = runJobs(run, mainCtrl, application != nullptr);
    // The library is freed before the ui application is torn down.
    platform::freeLibrary(library.module);
    application.reset();
    return status;
}
