#pragma once

#include "platform/core/window.h"

#include <cstdint>
#include <memory>

// The process-wide window table as the message queues see it, inside the core.
namespace platform {

class MessageQueue;

// The queue of the thread that owns the window; null for no live window.
std::shared_ptr<MessageQueue> windowQueue(uint32_t window);
// A thread's last lookup of a procedure, kept by the thread's queue. Weak, so that it
// keeps no procedure of a destroyed window alive.
struct ProcedureLookup {
    uint32_t window = 0; // never a live window
    uint64_t destroyed = 0;
    std::weak_ptr<const WindowProcedure> procedure;
};
// The window's procedure, kept alive by the caller while it runs even if the window
// is destroyed meanwhile; null for no live window. Answered from last while no window
// was destroyed since, and remembered there.
std::shared_ptr<const WindowProcedure> windowProcedure(uint32_t window, ProcedureLookup& last);
// Destroys every window that the queue's thread owns, as that thread ends.
void destroyWindowsOf(const MessageQueue& queue);

} // namespace platform
