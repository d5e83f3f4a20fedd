#include "tools/receiver_console/link_loader.h"

namespace console {

namespace {
constexpr const char* kLibraryName = "USBPellorM1.dll";
}

bool LinkLoader::load(std::string& error) {
    module_ = platform::loadLibrary(kLibraryName);
    if (!module_) {
        error = platform::libraryErrorLine(kLibraryName);
        return false;
    }
    control_ = platform::getProcAddress<TKM1Control>(module_, plrm1::kRpu8NControlName);
    if (control_ == nullptr) {
        error = platform::libraryErrorLine(plrm1::kRpu8NControlName);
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
