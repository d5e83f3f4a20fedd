#include "platform/core/window.h"

#include "platform/core/errors.h"
#include "platform/core/message_queue.h"
#include "platform/core/window_registry.h"

#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct WindowRecord {
    std::shared_ptr<MessageQueue> queue;
    std::shared_ptr<const WindowProcedure> procedure;
};

struct WindowTable {
    // Every post and every dispatch looks a window up; windows come and go rarely.
    std::shared_mutex mutex;
    std::unordered_map<uint32_t, WindowRecord> windows;
    uint32_t lastHandle = 0;
    // Moves on, under the lock, with every window destroyed (handles are never
    // reused): a thread's last lookup holds while it stands. On a line of its own,
    // read by every dispatch, written only by a destroy.
    alignas(64) std::atomic<uint64_t> destroyed{0};
};

WindowTable& table() {
    // Never destroyed: threads that end during the process's exit still look their
    // windows up here.
    static auto* const windows = new WindowTable;
    return *windows;
}

std::shared_ptr<MessageQueue> queueOrFail(uint32_t window) {
    auto queue = windowQueue(window);
    if (!queue) {
        setLastError(kErrorInvalidHandle);
    }
    return queue;
}

} // namespace

uint32_t createWindow(WindowProcedure procedure) {
    if (!procedure) {
        setLastError(kErrorInvalidParameter);
        return 0;
    }
    WindowRecord record{MessageQueue::current(),
                        std::make_shared<const WindowProcedure>(std::move(procedure))};
    auto& windows = table();
    std::lock_guard lock(windows.mutex);
    if (windows.lastHandle == std::numeric_limits<uint32_t>::max()) {
        setLastError(kErrorNotEnoughMemory);
        return 0;
    }
    const uint32_t handle = ++windows.lastHandle;
    windows.windows.emplace(handle, std::move(record));
    return handle;
}

bool destroyWindow(uint32_t window) {
    WindowRecord record;
    {
        auto& windows = table();
        std::lock_guard lock(windows.mutex);
        const auto found = windows.windows.find(window);
        if (found == windows.windows.end()) {
            setLastError(kErrorInvalidHandle);
            return false;
        }
        record = std::move(found->second);
        windows.windows.erase(found);
        windows.destroyed.fetch_add(1, std::memory_order_release);
    }
    record.queue->killTimers(window);
    return true;
}

bool isWindow(uint32_t window) {
    return windowQueue(window) != nullptr;
}

bool setWindowTimer(uint32_t window, uintptr_t number, uint32_t periodMs) {
    const auto queue = queueOrFail(window);
    if (!queue) {
        return false;
    }
    queue->setTimer(window, number, periodMs);
    return true;
}

bool killWindowTimer(uint32_t window, uintptr_t number) {
    const auto queue = queueOrFail(window);
    if (!queue) {
        return false;
    }
    if (!queue->killTimer(window, number)) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    return true;
}

std::shared_ptr<MessageQueue> windowQueue(uint32_t window) {
    auto& windows = table();
    std::shared_lock lock(windows.mutex);
    const auto found = windows.windows.find(window);
    return found == windows.windows.end() ? nullptr : found->second.queue;
}

std::shared_ptr<const WindowProcedure> windowProcedure(uint32_t window, ProcedureLookup& last) {
    auto& windows = table();
    // A window's thread dispatches its messages one by one while posters look the window up
    // for each post: from its last lookup it meets them at no shared lock.
    if (window == last.window &&
        windows.destroyed.load(std::memory_order_acquire) == last.destroyed) {
        if (auto procedure = last.procedure.lock()) {
            return procedure;
        }
    }
    std::shared_lock lock(windows.mutex);
    const auto found = windows.windows.find(window);
    if (found == windows.windows.end()) {
        return nullptr;
    }
    last = {window, windows.destroyed.load(std::memory_order_relaxed), found->second.procedure};
    return found->second.procedure;
}

void destroyWindowsOf(const MessageQueue& queue) {
    std::vector<WindowRecord> ended;
    {
        auto& windows = table();
        std::lock_guard lock(windows.mutex);
        std::erase_if(windows.windows, [&](auto& entry) {
            if (entry.second.queue.get() != &queue) {
                return false;
            }
            ended.push_back(std::move(entry.second));
            return true;
        });
        windows.destroyed.fetch_add(1, std::memory_order_release);
    }
    // The records, and with them the procedures' captures, go outside the lock.
}

} // namespace platform
