#pragma once

#include <utility>

// Exceptions stop where Qt's events enter our code: an exception must not cross Qt's
// event loop, so every entry point runs its work through guarded(), and what escapes
// is reported to the operator as the class library did.
namespace ui {

// Reports the exception being handled (call inside a catch block): through the
// application object when there is one, else as a log line.
void handleException();

template <typename Work>
void guarded(Work&& work) noexcept {
    try {
        std::forward<Work>(work)();
    } catch (...) {
        handleException();
    }
}

} // namespace ui
