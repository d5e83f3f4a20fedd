#pragma once

#include "platform/core/file_descriptor.h"

#include <QSocketNotifier>

#include <csignal>
#include <functional>
#include <memory>

// SIGTERM, SIGINT and SIGHUP (logout, shutdown, Ctrl-C) turned into a call on the GUI
// thread from Qt's loop, so that the program ends in order and saves what it keeps. The
// handler only writes a byte to a pipe; the loop reads it. One object at a time; the
// previous dispositions come back when it goes.
namespace ui {

class CloseSignals {
public:
    // Throws std::system_error when the pipe cannot be made.
    explicit CloseSignals(std::function<void()> onSignal);
    ~CloseSignals();
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

private:
    void readSignals();

    std::function<void()> onSignal_;
    platform::FileDescriptor readEnd_;
    platform::FileDescriptor writeEnd_;
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previous_[3] = {};
};

} // namespace ui
