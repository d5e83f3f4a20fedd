#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Libraries loaded at run time by their Windows name, as the post loads its receiver library and
// its FFT library. Loading runs the library's constructors (its attach); freeing the last
// reference runs its destructors.
//
// Where "X.dll" is looked for, in this order:
//  1. <program folder>/libX.so, then <program folder>/X.so (the program folder as paths.h gives
//     it; always an absolute path, so the current directory never stands in for it);
//  2. the system's search for "libX.so": LD_LIBRARY_PATH, the loader's cache and the default
//     folders.
// The current directory is never searched. The loader itself takes an empty, "." or other
// relative LD_LIBRARY_PATH entry to mean the current directory, so while the process was started
// with such an entry the system's search is not made at all and the load fails with a text that
// says why. A library found in the program folder that fails to load is reported as it is, not
// passed over for another copy elsewhere.
//
// Names: a trailing ".dll" (any case) is dropped, a name without it is used as it is. A name with
// a slash or backslash is taken only as an absolute Linux path to the library file, loaded
// exactly as named; any other path is refused, since it would be relative to the current
// directory.
namespace platform {

class ModuleHandle;

// The library, or an empty handle with kErrorModNotFound as the thread's last error and the
// loader's words in loaderMessage().
ModuleHandle loadLibrary(std::string_view name);

// An exported procedure or variable of the library itself (not of the libraries it depends on),
// or null with kErrorProcNotFound (kErrorInvalidHandle for an empty handle).
void* getProcAddress(ModuleHandle module, const char* procName);

// The procedure as a typed function pointer, for example
// getProcAddress<void (*)(int)>(fft, "InitFFT").
template <typename Function>
Function getProcAddress(ModuleHandle module, const char* procName);

// Drops one reference; the library is unloaded with the last. False with kErrorInvalidHandle for
// an empty handle.
bool freeLibrary(ModuleHandle module);

// The file the library was loaded from; empty for an empty handle.
std::filesystem::path moduleFileName(ModuleHandle module);

// What the loader said about the calling thread's last failed load or lookup: the files tried
// and the system's own text, for a log line.
std::string loaderMessage();

// One line for a log after a failed load or lookup: the name, the thread's last error number in
// brackets with its text, then the loader's words in parentheses.
std::string libraryErrorLine(std::string_view name);

// A loaded library as its users keep it: a small value, empty while nothing is loaded. Copies
// are the same reference; only freeLibrary releases it.
class ModuleHandle {
public:
    ModuleHandle() = default;

    explicit operator bool() const { return native_ != nullptr; }
    bool operator==(const ModuleHandle&) const = default;

private:
    friend ModuleHandle loadLibrary(std::string_view name);
    friend void* getProcAddress(ModuleHandle module, const char* procName);
    friend bool freeLibrary(ModuleHandle module);
    friend std::filesystem::path moduleFileName(ModuleHandle module);

    explicit ModuleHandle(void* native) : native_(native) {}

    void* native_ = nullptr;
};

template <typename Function>
Function getProcAddress(ModuleHandle module, const char* procName) {
    return reinterpret_cast<Function>(getProcAddress(module, procName));
}

} // namespace platform
