// The receiver console: the receiver link library driven by hand or by a script,
// without the workstation program.
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <span>
#include <sys/signalfd.h>
#include <unistd.h>

#include "tools/receiver_console/console_command.h"
#include "tools/receiver_console/console_options.h"
#include "tools/receiver_console/console_session.h"
#include "tools/receiver_console/line_reader.h"
#include "tools/receiver_console/link_loader.h"

namespace {

// Ctrl-C and a terminate request end the session as "quit" does, so that the
// receivers are switched off. Blocked before any thread exists, so that only the
// descriptor sees them.
int stopSignalFd() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    if (pthread_sigmask(SIG_BLOCK, &stop, nullptr) != 0) {
        return -1;
    }
    return signalfd(-1, &stop, SFD_CLOEXEC);
}

} // namespace

int main(int argc, char** argv) {
    const int stopFd = stopSignalFd();
    std::string error;
    const auto options = console::parseOptions(std::span(argv, static_cast<size_t>(argc)), error);
    if (!options) {
        std::fprintf(stderr, "receiver_console: %s\n%s", error.c_str(),
                     console::usageText().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs((console::usageText() + console::helpText()).c_str(), stdout);
        return 0;
    }
    int inputFd = STDIN_FILENO;
    if (options->script) {
        inputFd = ::open(options->script->c_str(), O_RDONLY | O_CLOEXEC);
        if (inputFd < 0) {
            std::fprintf(stderr, "receiver_console: cannot read %s\n", options->script->c_str());
            return 2;
        }
    }
    console::LinkLoader loader;
    if (!loader.load(error)) {
        std::fprintf(stderr, "receiver_console: %s\n", error.c_str());
        return 1;
    }
    console::SessionOptions session{options->receivers, options->startOnConnect,
                                    options->script.has_value() || !::isatty(inputFd)};
    console::LineReader input(inputFd);
    const int status = console::ConsoleSession(loader, session, stdout).run(input, stopFd);
    loader.unload();
    if (!input.fault().empty()) {
        std::fprintf(stderr, "receiver_console: %s: %s\n",
                     options->script ? options->script->c_str() : "standard input",
                     input.fault().c_str());
        return 2;
    }
    return status;
}
