#pragma once

#include <QSocketNotifier>

#include <functional>

// Drains the calling thread's core queue inside Qt's loop: every time the queue's wake
// descriptor turns readable, each waiting message (posted or a due window timer) goes
// to its window's procedure. The core's quit request is handed on instead.
namespace ui {

class CoreQueuePump {
public:
    explicit CoreQueuePump(std::function<void(int exitCode)> onQuit);

    void drain();

private:
    std::function<void(int)> onQuit_;
    QSocketNotifier notifier_;
};

} // namespace ui
