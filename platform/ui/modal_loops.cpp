#include "platform/ui/modal_loops.h"

#include "platform/ui/application.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// GUI thread only, innermost last.
std::vector<ModalLoopScope*>& openScopes() {
    static std::vector<ModalLoopScope*> scopes;
    return scopes;
}

} // namespace

ModalLoopScope::ModalLoopScope(std::function<void()> cancel) : cancel_(std::move(cancel)) {
    openScopes().push_back(this);
}

ModalLoopScope::~ModalLoopScope() {
    std::erase(openScopes(), this);
    if (Application* application = Application::instance()) {
        application->AfterModalWait();
    }
}

int openModalLoops() {
    return static_cast<int>(openScopes().size());
}

void cancelModalLoops() {
    // A copy: a cancel only asks its loop to end, but it must not see the list change.
    const std::vector<ModalLoopScope*> scopes = openScopes();
    std::for_each(scopes.rbegin(), scopes.rend(), [](ModalLoopScope* scope) { scope->cancel_(); });
}

} // namespace ui
