#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/core/handles.h"

// Device files as a program sees them: opened by name, driven with control calls
// that complete at once or later into an overlapped record. The device behind a
// name is served by a registered provider (device_provider.h).
namespace platform {

inline constexpr uint32_t kGenericAll = 0x10000000;
inline constexpr uint32_t kGenericRead = 0x80000000;
inline constexpr uint32_t kGenericWrite = 0x40000000;
inline constexpr uint32_t kFileShareRead = 0x1;
inline constexpr uint32_t kFileShareWrite = 0x2;
inline constexpr uint32_t kCreateNew = 1;
inline constexpr uint32_t kCreateAlways = 2;
inline constexpr uint32_t kOpenExisting = 3;
inline constexpr uint32_t kFileFlagOverlapped = 0x40000000;

inline constexpr uint32_t kStatusSuccess = 0;
inline constexpr uint32_t kStatusPending = 0x103;
inline constexpr uint32_t kStatusCancelled = 0xC0000120;
inline constexpr uint32_t kStatusFailed = 0xC0000001;

// The record of one overlapped call. The core resets the event when the call is
// issued and sets it when the call completes, fails later or is cancelled.
struct Overlapped {
    std::atomic<uint32_t> status{kStatusSuccess};
    std::atomic<uint32_t> error{kErrorSuccess}; // the system error of a failed call
    std::atomic<uint32_t> bytesTransferred{0};
    Handle event = kNullHandle;
};

inline bool hasOverlappedIoCompleted(const Overlapped& overlapped) {
    return overlapped.status.load() != kStatusPending;
}

// kInvalidHandleValue on failure: kErrorFileNotFound when no device has the name,
// kErrorSharingViolation when an unshared device is open already, or the
// provider's own error.
Handle createFile(const std::string& name, uint32_t access, uint32_t shareMode,
                  uint32_t disposition, uint32_t flags);

// Buffered control call: the input is copied when the call is issued, the output
// when it completes. On a device opened with kFileFlagOverlapped and an overlapped
// record: true when done at once, false with kErrorIoPending when it completes
// later, false with another error when refused. Without either it waits.
bool deviceIoControl(Handle device, uint32_t code, const void* input, uint32_t inputSize,
                     void* output, uint32_t outputSize, uint32_t* bytesReturned,
                     Overlapped* overlapped);

// The outcome of an overlapped call: true with its byte count; false with
// kErrorIoIncomplete while pending (unless wait), kErrorOperationAborted when
// cancelled, or the call's own error.
bool getOverlappedResult(Handle device, Overlapped& overlapped, uint32_t& bytes, bool wait);

// Cancels every pending call of the handle. When it returns, the provider can no
// longer touch the callers' buffers or overlapped records.
bool cancelIo(Handle device);

} // namespace platform
