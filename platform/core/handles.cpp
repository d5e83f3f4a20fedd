/*
 * A single mutex-guarded map from handle numbers to shared owners of kernel objects. Registering
 * hands out the next number. Look-ups copy the shared pointer out, so the object outlives a
 * concurrent close. Closing erases the entry before telling the object.
 */
#include "platform/core/handles.h"

#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<Handle, std::shared_ptr<KernelObject>> objects;
    // Handles count up from 4 and stop short of the invalid value; never reused.
    uint64_t next = 4;
};

HandleTable& table() {
    static HandleTable instance;
    return instance;
}

} // namespace

Handle registerObject(std::shared_ptr<KernelObject> object) {
    if (!object) {
        setLastError(kErrorInvalidParameter);
        return kNullHandle;
    }
    auto& t = table();
    std::lock_guard lock(t.mutex);
    // next is 64-bit so it never wraps: handles run 4, 8, …, 0xFFFFFFFC, 1073741823 in all, and
    // then every register fails.
    if (t.next >= kInvalidHandleValue) {
        setLastError(kErrorNotEnoughMemory);
        return kNullHandle;
    }
    const auto handle = static_cast<Handle>(t.next);
    t.next += 4;
    t.objects.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<KernelObject> lookupObject(Handle handle) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(handle);
    if (it == t.objects.end()) {
        setLastError(kErrorInvalidHandle);
        return nullptr;
    }
    return it->second;
}

// All handles are resolved under one lock. At the first unknown handle it returns false, with the
// earlier slots of objects already filled; objects must be at least as long as handles.
bool lookupObjects(std::span<const Handle> handles,
                   std::span<std::shared_ptr<KernelObject>> objects) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    for (size_t i = 0; i < handles.size(); ++i) {
        auto it = t.objects.find(handles[i]);
        if (it == t.objects.end()) {
            setLastError(kErrorInvalidHandle);
            return false;
        }
        objects[i] = it->second;
    }
    return true;
}

bool closeHandle(Handle handle) {
    std::shared_ptr<KernelObject> object;
    {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.objects.find(handle);
        if (it == t.objects.end()) {
            setLastError(kErrorInvalidHandle);
            return false;
        }
        // The object leaves the table under the lock, but onHandleClosed runs after the lock is
        // released, so the hook can use the table without deadlock. The local pointer keeps the
        // object alive through the call.
        object = std::move(it->second);
        t.objects.erase(it);
    }
    object->onHandleClosed();
    return true;
}

size_t openHandleCount() {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    return t.objects.size();
}

} // namespace platform
