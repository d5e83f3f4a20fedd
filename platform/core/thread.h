#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/waitable.h"

// Threads with waitable handles: the handle is signalled when the thread's body has
// returned. Priority and processor affinity are best effort and never fatal: a
// listening post must run where the system refuses them.
namespace platform {

enum class ThreadPriority { Idle, Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };

struct ThreadOptions {
    std::string name;       // shown by debuggers; cut to 15 bytes
    bool suspended = false; // runs only after resumeThread
};

// A new thread running body; kNullHandle with kErrorNotEnoughMemory when it could
// not be made. An exception escaping body ends the thread, never the process.
Handle createThread(std::function<void()> body, const ThreadOptions& options = {});
bool resumeThread(Handle thread);
bool setThreadPriority(Handle thread, ThreadPriority priority);
// mask: bit i = processor i.
bool setThreadAffinity(Handle thread, uint64_t mask);

// The system's id of the calling thread.
uint32_t currentThreadId();
void sleepMs(uint32_t ms);

// Test hook: the nth thread creation from now (1 = the next one) fails once; 0
// turns the hook off.
void failThreadCreation(int nth);

} // namespace platform
