#pragma once

#include <functional>

// The modal loops running on the GUI thread (modal forms, file dialogs, message boxes), each
// able to end itself as the operator's Cancel would. A close of the main form asked for while
// one runs ends them all first and runs itself once the last has returned to its caller
// (application.h), so that no loop wakes up inside a program that has been freed.
namespace ui {

class ModalLoopScope {
public:
    // `cancel` ends the loop this scope brackets; it is only asked to, later.
    explicit ModalLoopScope(std::function<void()> cancel);
    ~ModalLoopScope();
    ModalLoopScope(const ModalLoopScope&) = delete;
    ModalLoopScope& operator=(const ModalLoopScope&) = delete;

private:
    std::function<void()> cancel_;
    friend void cancelModalLoops();
};

int openModalLoops();
// Asks every open modal loop, innermost first, to end as Cancel.
void cancelModalLoops();

} // namespace ui
