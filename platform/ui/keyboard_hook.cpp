#include "platform/ui/keyboard_hook.h"

#include "platform/ui/window_input_filter.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// Each registration has a number of its own, so that a client freed during a call and
// another registered at the same address are not taken for one another.
struct Registration {
    KeyboardHookClient* client;
    uint64_t number;
};

std::vector<Registration>& registrations() {
    static std::vector<Registration> registered;
    return registered;
}

uint64_t nextRegistration = 0;

bool stillRegistered(uint64_t number) {
    const auto& registered = registrations();
    return std::any_of(registered.begin(), registered.end(),
                       [number](const Registration& entry) { return entry.number == number; });
}

} // namespace

void registerKeyboardHook(KeyboardHookClient* client) {
    if (registrations().empty()) {
        WindowInputFilter::retain();
    }
    registrations().push_back({client, nextRegistration++});
}

void unregisterKeyboardHook(KeyboardHookClient* client) {
    auto& registered = registrations();
    const auto found =
        std::find_if(registered.begin(), registered.end(),
                     [client](const Registration& entry) { return entry.client == client; });
    if (found == registered.end()) {
        return;
    }
    registered.erase(found);
    if (registered.empty()) {
        WindowInputFilter::release();
    }
}

bool keyboardHookInstalled() {
    return !registrations().empty();
}

void callKeyboardHook(uint32_t key, uint32_t keyData) {
    // A client may register or unregister clients, itself included, from its KeyHook:
    // the call goes over the clients registered when it starts, passing over those
    // unregistered since.
    const std::vector<Registration> callees = registrations();
    for (const Registration& callee : callees) {
        if (stillRegistered(callee.number)) {
            callee.client->KeyHook(key, keyData);
        }
    }
}

} // namespace ui
