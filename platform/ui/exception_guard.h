#pragma once

#include <exception>
#include <utility>

// Exceptions stop where Qt's events enter our code: an exception must not cross Qt's
// event loop, so every entry point runs its work through guarded(), and what escapes
// is reported to the operator as the class library did.
namespace ui {

// Reports an exception: through the application object when there is one, else as a
// log line.
void handleException(std::exception_ptr error) noexcept;
// Reports it once the event being handled is over: a box waits for the operator in a
// loop of its own, which must not run inside a paint event.
void handleExceptionLater(std::exception_ptr error);

template <typename Work>
void guarded(Work&& work) noexcept {
    try {
        std::forward<Work>(work)();
    } catch (...) {
        handleException(std::current_exception());
    }
}

} // namespace ui
