/*
 * Keeps one error code per thread and turns a code into a fixed English sentence. Failing calls
 * store a code through setLastError, and callers read it back with lastError. Nothing here clears
 * the code, so a call that succeeds leaves whatever an earlier failure stored.
 */
#include "platform/core/errors.h"

namespace platform {

namespace {
// Thread-local, so each thread starts at kErrorSuccess, and an error set on one thread never shows
// through lastError on another.
thread_local uint32_t threadLastError = kErrorSuccess;
}

uint32_t lastError() {
    return threadLastError;
}

void setLastError(uint32_t code) {
    threadLastError = code;
}

// Every SystemError value has its own sentence. Any other number falls to the default, so 42 gives
// "Unknown error 42.".
std::string errorText(uint32_t code) {
    switch (code) {
    case kErrorSuccess:
        return "The operation completed successfully.";
    case kErrorFileNotFound:
        return "The system cannot find the file specified.";
    case kErrorAccessDenied:
        return "Access is denied.";
    case kErrorInvalidHandle:
        return "The handle is invalid.";
    case kErrorNotEnoughMemory:
        return "Not enough memory resources are available to process this command.";
    case kErrorSharingViolation:
        return "The process cannot access the file because it is being used by another process.";
    case kErrorInvalidParameter:
        return "The parameter is incorrect.";
    case kErrorBusy:
        return "The requested resource is in use.";
    case kErrorModNotFound:
        return "The specified module could not be found.";
    case kErrorProcNotFound:
        return "The specified procedure could not be found.";
    case kErrorAlreadyExists:
        return "Cannot create a file when that file already exists.";
    case kErrorOperationAborted:
        return "The I/O operation has been aborted because of either a thread exit or an "
               "application request.";
    case kErrorIoIncomplete:
        return "Overlapped I/O event is not in a signaled state.";
    case kErrorIoPending:
        return "Overlapped I/O operation is in progress.";
    case kErrorDeviceNotConnected:
        return "The device is not connected.";
    case kErrorNotEnoughQuota:
        return "Not enough quota is available to process this command.";
    default:
        return "Unknown error " + std::to_string(code) + ".";
    }
}

} // namespace platform
