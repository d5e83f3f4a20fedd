#pragma once

#include "platform/core/library.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

// A library loaded by its name with its procedures bound into typed pointers: one load and
// lookup sequence for every user of a library loaded by name. The procedures are looked up in
// the order given, and the lookup stops at the first one missing: a library that lacks one is
// not used, so none of the pointers is set and the procedures after it are not looked up.
namespace platform {

// One procedure to bind: its exported name and the typed pointer that receives its address.
class ProcedureSlot {
public:
    template <typename Function>
    requires std::is_function_v<Function> ProcedureSlot(const char* name, Function*& target)
        : name_(name), target_(&target), assign_(&store<Function>) {}

    const char* name() const { return name_; }
    void assign(void* address) const { assign_(target_, address); }

private:
    template <typename Function>
    static void store(void* target, void* address) {
        *static_cast<Function**>(target) = reinterpret_cast<Function*>(address);
    }

    const char* name_;
    void* target_;
    void (*assign_)(void* target, void* address);
};

// What the binding came to. The library stays loaded when a procedure is missing: its
// caller frees the module as it would free a bound one.
struct LibraryBinding {
    // Empty when the library did not load.
    ModuleHandle module;
    // The first procedure not found in the loaded library, else null.
    const char* missingProcedure = nullptr;
    // After a failure, one line for a log as libraryErrorLine gives it, naming the library
    // and, for a missing procedure, the procedure in it; empty when bound.
    std::string errorLine;

    bool bound() const { return module && missingProcedure == nullptr; }
};

// Loads the library by its name as loadLibrary does and binds the procedures. The thread's
// last error and loaderMessage() are those of the failed load or lookup.
LibraryBinding bindLibrary(std::string_view name, std::initializer_list<ProcedureSlot> procedures);

} // namespace platform
