#pragma once

#include <cstdint>

// The GUI thread's keyboard hook: every key event of the thread, whichever window has
// the focus, goes to every registered client before anything else sees it. The hook is
// installed with the first client and removed with the last. GUI thread only.
namespace ui {

class KeyboardHookClient {
public:
    // key: the virtual-key code; keyData: repeat count, Alt, auto-repeat and release
    // bits (virtual_keys.h). A client only watches: it cannot stop the key.
    virtual void KeyHook(uint32_t key, uint32_t keyData) = 0;

protected:
    ~KeyboardHookClient() = default;
};

void registerKeyboardHook(KeyboardHookClient* client);
void unregisterKeyboardHook(KeyboardHookClient* client);
bool keyboardHookInstalled();

// The hook's procedure: calls the clients first registered first, over those registered
// when it starts and not unregistered before their turn. The key filter calls it for
// each physical key event; tests may too.
void callKeyboardHook(uint32_t key, uint32_t keyData);

} // namespace ui
