#pragma once

#include <cstdint>
#include <memory>
#include <span>

// Kernel objects (events, threads, devices) are reached through 32-bit handles from
// one process-wide table. A handle is never reused, so a stale handle fails with
// kErrorInvalidHandle instead of reaching another object. An object lives while a
// handle or a holder (a driver that keeps an event) refers to it.
namespace platform {

using Handle = uint32_t;
inline constexpr Handle kNullHandle = 0;
inline constexpr Handle kInvalidHandleValue = 0xFFFFFFFF;

class Waitable;

class KernelObject {
public:
    virtual ~KernelObject() = default;

    // The object as one a thread can wait on, or null. A wait on many handles asks this of
    // each every time: a dynamic cast across the libraries compares type names.
    virtual Waitable* asWaitable() { return nullptr; }

protected:
    friend bool closeHandle(Handle handle);
    // Called once the handle is gone from the table; a device cancels and closes here.
    virtual void onHandleClosed() {}
};

// Enters an object in the table; kNullHandle when the table cannot take it.
Handle registerObject(std::shared_ptr<KernelObject> object);

// The object behind a handle, or null with kErrorInvalidHandle.
std::shared_ptr<KernelObject> lookupObject(Handle handle);
// The objects behind several handles at once (objects as long as handles); false with
// kErrorInvalidHandle when any handle is unknown.
bool lookupObjects(std::span<const Handle> handles,
                   std::span<std::shared_ptr<KernelObject>> objects);

template <class T>
std::shared_ptr<T> lookupAs(Handle handle);

// Removes the handle; false with kErrorInvalidHandle when it is unknown.
bool closeHandle(Handle handle);

// Number of live handles, for tests that check nothing leaks.
size_t openHandleCount();

} // namespace platform

#include "platform/core/errors.h"

template <class T>
std::shared_ptr<T> platform::lookupAs(Handle handle) {
    auto object = std::dynamic_pointer_cast<T>(lookupObject(handle));
    if (!object) {
        setLastError(kErrorInvalidHandle);
    }
    return object;
}
