#include "platform/ui/keyboard_hook.h"

#include "platform/ui/window_input_filter.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

std::vector<KeyboardHookClient*>& clients() {
    static std::vector<KeyboardHookClient*> registered;
    return registered;
}

} // namespace

void registerKeyboardHook(KeyboardHookClient* client) {
    if (clients().empty()) {
        WindowInputFilter::retain();
    }
    clients().push_back(client);
}

void unregisterKeyboardHook(KeyboardHookClient* client) {
    auto& registered = clients();
    const auto found = std::find(registered.begin(), registered.end(), client);
    if (found == registered.end()) {
        return;
    }
    registered.erase(found);
    if (registered.empty()) {
        WindowInputFilter::release();
    }
}

bool keyboardHookInstalled() {
    return !clients().empty();
}

void callKeyboardHook(uint32_t key, uint32_t keyData) {
    // A client may register or unregister others from its KeyHook: the count is taken
    // first, and the list is read afresh at every step.
    const size_t count = clients().size();
    for (size_t i = 0; i < count && i < clients().size(); ++i) {
        clients()[i]->KeyHook(key, keyData);
    }
}

} // namespace ui
