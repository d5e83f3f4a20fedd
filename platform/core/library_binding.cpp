/*
 * Loads a library and fills the requested procedure pointers all together or not at all. On any
 * failure, the binding carries a log line built by libraryErrorLine while the thread's error state
 * is still that of the failure.
 */
#include "platform/core/library_binding.h"

#include <vector>

namespace platform {

LibraryBinding bindLibrary(std::string_view name, std::initializer_list<ProcedureSlot> procedures) {
    LibraryBinding binding;
    binding.module = loadLibrary(name);
    if (!binding.module) {
        binding.errorLine = libraryErrorLine(name);
        return binding;
    }
    std::vector<void*> addresses;
    for (const ProcedureSlot& procedure : procedures) {
        void* address = getProcAddress(binding.module, procedure.name());
        // The first missing procedure ends the lookup. The module stays loaded in the binding for
        // the caller to free.
        if (address == nullptr) {
            binding.missingProcedure = procedure.name();
            binding.errorLine =
                libraryErrorLine(std::string(procedure.name()) + " in " + std::string(name));
            return binding;
        }
        addresses.push_back(address);
    }
    // All addresses are found before any target is written, so a missing procedure leaves every
    // pointer untouched. This second pass walks the list in the same order as the first.
    auto address = addresses.begin();
    for (const ProcedureSlot& procedure : procedures) {
        procedure.assign(*address++);
    }
    return binding;
}

} // namespace platform
