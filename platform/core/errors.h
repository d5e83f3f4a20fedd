#pragma once

#include <cstdint>
#include <string>

// The system error numbers that the post's code tests, and the calling thread's
// last error, as the original platform reported them.
namespace platform {

enum SystemError : uint32_t {
    kErrorSuccess = 0,
    kErrorFileNotFound = 2,
    kErrorAccessDenied = 5,
    kErrorInvalidHandle = 6,
    kErrorNotEnoughMemory = 8,
    kErrorSharingViolation = 32,
    kErrorInvalidParameter = 87,
    kErrorBusy = 170,
    kErrorModNotFound = 126,
    kErrorProcNotFound = 127,
    kErrorAlreadyExists = 183,
    kErrorOperationAborted = 995,
    kErrorIoIncomplete = 996,
    kErrorIoPending = 997,
    kErrorDeviceNotConnected = 1167,
    kErrorNotEnoughQuota = 1816,
};

uint32_t lastError();
void setLastError(uint32_t code);

// A readable English text for a system error number, without a line end.
std::string errorText(uint32_t code);

} // namespace platform
