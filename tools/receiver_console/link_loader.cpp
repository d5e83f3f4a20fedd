/*
 * Loads the receiver link library by name through the platform loader and binds its control
 * export. It forwards each control call to that export until unload releases the module and clears
 * the function.
 */
#include "tools/receiver_console/link_loader.h"

#include "platform/core/library_binding.h"

#include <utility>

namespace console {

namespace {
constexpr const char* kLibraryName = "USBPellorM1.dll";
}

bool LinkLoader::load(std::string& error) {
    platform::LibraryBinding binding =
        platform::bindLibrary(kLibraryName, {{plrm1::kRpu8NControlName, control_}});
    // The handle is kept before the check, so that unload releases a module that loaded even when
    // its export could not be bound.
    module_ = binding.module;
    if (!binding.bound()) {
        error = std::move(binding.errorLine);
        unload();
        return false;
    }
    return true;
}

int32_t LinkLoader::control(int32_t receiver, int32_t command, void* param) const {
    return control_(receiver, command, param);
}

void LinkLoader::unload() {
    if (module_) {
        platform::freeLibrary(module_);
        module_ = {};
    }
    control_ = nullptr;
}

} // namespace console
