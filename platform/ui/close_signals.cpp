#include "platform/ui/close_signals.h"

#include "platform/ui/exception_guard.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace ui {

namespace {

constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};

// Read by the handler: only a plain descriptor may be touched there.
volatile sig_atomic_t wakeDescriptor = -1;

void onSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a wake; nothing is lost by dropping this one.
    (void)!::write(wakeDescriptor, &byte, 1);
    errno = savedErrno;
}

} // namespace

CloseSignals::CloseSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::system_error(errno, std::generic_category(), "signal pipe");
    }
    readEnd_.reset(ends[0]);
    writeEnd_.reset(ends[1]);
    wakeDescriptor = writeEnd_.get();
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readSignals(); });

    struct sigaction action = {};
    action.sa_handler = ui::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) {
        sigaction(kSignals[i], &action, &previous_[i]);
    }
}

CloseSignals::~CloseSignals() {
    for (int i = 0; i < 3; ++i) {
        sigaction(kSignals[i], &previous_[i], nullptr);
    }
    wakeDescriptor = -1;
}

void CloseSignals::readSignals() {
    char bytes[64];
    bool signalled = false;
    while (::read(readEnd_.get(), bytes, sizeof bytes) > 0) {
        signalled = true;
    }
    // Several signals before the loop came round ask for one close.
    if (signalled) {
        guarded(onSignal_);
    }
}

} // namespace ui
