/*
 * Entry point of plnsim. It parses the command line, then prints help, sends one control line to a
 * running simulator, or serves receivers until SIGINT or SIGTERM. serve takes the scene from a
 * file or the built-in default, applies an optional seed, and gives the server a factory that
 * builds one BandSignalSource per receiver from that scene. The exit status is 2 for a bad command
 * line, 1 for a failure or an answer not starting with ok, and 0 otherwise.
 */
#include <csignal>
#include <cstdio>
#include <span>
#include <sstream>

#include "driver/sim/band_signal_source.h"
#include "driver/sim/command_line.h"
#include "driver/sim/control_client.h"
#include "driver/sim/sim_server.h"

namespace {

// Lets the signal handler reach the server that serve is running. It is null outside that run.
plnsim::SimServer* runningServer = nullptr;

void stopOnSignal(int) {
    if (runningServer != nullptr) {
        runningServer->stop();
    }
}

int sendControl(const plnsim::CommandLine& line) {
    std::string error;
    const auto answer = plnsim::sendControlCommand(line.server.folder, line.controlLine, error);
    if (!answer) {
        std::fprintf(stderr, "plnsim: %s\n", error.c_str());
        return 1;
    }
    std::fputs(answer->c_str(), stdout);
    // An answer that arrived but starts with "error: " is still printed, with a failing exit
    // status.
    return answer->starts_with("ok") ? 0 : 1;
}

int serve(const plnsim::CommandLine& line) {
    band::Scene scene = band::defaultScene();
    std::string error;
    if (line.sceneFile) {
        auto loaded = band::loadSceneFile(*line.sceneFile, error);
        if (!loaded) {
            std::fprintf(stderr, "plnsim: %s\n", error.c_str());
            return 1;
        }
        scene = std::move(*loaded);
    }
    if (line.seed) {
        scene.seed = *line.seed;
    }
    plnsim::SimLog log(line.verbose);
    // The factory captures scene by reference, which stays valid because scene outlives server in
    // this function.
    plnsim::SimServer server(
        line.server, [&scene](int) { return std::make_unique<plnsim::BandSignalSource>(scene); },
        log);
    if (!server.open(error)) {
        std::fprintf(stderr, "plnsim: %s\n", error.c_str());
        return 1;
    }
    std::string receivers;
    for (const int index : line.server.receivers) {
        receivers += (receivers.empty() ? "" : ",") + std::to_string(index);
    }
    std::ostringstream started;
    started << "serving receivers " << receivers << " in " << line.server.folder << ", scene "
            << line.sceneFile.value_or("built-in") << " (" << scene.stations.size()
            << " stations, seed " << scene.seed << "), speed " << line.server.speed
            << (line.server.flood ? ", flood" : "") << (line.server.model.stamp ? ", stamped" : "");
    log.event(started.str());
    // The pointer is set before the handlers are installed, so a signal arriving after
    // installation finds the server.
    runningServer = &server;
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    server.run();
    runningServer = nullptr;
    log.event("stopped");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto line = plnsim::parseCommandLine(std::span(argv, static_cast<size_t>(argc)), error);
    if (!line) {
        std::fprintf(stderr, "plnsim: %s (plnsim --help tells more)\n", error.c_str());
        return 2;
    }
    switch (line->action) {
    case plnsim::CommandLine::Action::Help:
        std::fputs(plnsim::helpText(band::defaultScene()).c_str(), stdout);
        return 0;
    case plnsim::CommandLine::Action::Control:
        return sendControl(*line);
    case plnsim::CommandLine::Action::Serve:
        return serve(*line);
    }
    return 2;
}
