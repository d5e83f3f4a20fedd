/*
 * Loads shared libraries by a Windows-style name through dlopen, looks up only symbols the library
 * itself defines, frees them, and reports each failure as the thread's last error code plus a
 * loader text kept per thread. Every failure path goes through fail, so loaderMessage and
 * libraryErrorLine read what the calling thread's latest failure left. loadLibrary tries the
 * program folder first. It falls back to the system search only when no relative LD_LIBRARY_PATH
 * entry exists in the environment the process started with.
 */
#include "platform/core/library.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include <dlfcn.h>
#include <link.h>

#include "platform/core/errors.h"
#include "platform/core/paths.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Per thread, so one thread's failure does not replace the text another thread is about to log. It
// is never cleared on success, so it keeps the last failure's text.
thread_local std::string threadLoaderMessage;

void fail(uint32_t code, std::string message) {
    threadLoaderMessage = std::move(message);
    setLastError(code);
}

// dlerror gives null when nothing has been recorded since its last call. Callers clear it with a
// dlerror() call just before the dl function, so the text read here belongs to that call.
std::string loaderError() {
    const char* text = dlerror();
    return text != nullptr ? text : "unknown loader error";
}

// Compares the last four bytes with ".dll" ignoring ASCII case: "FFT.DLL" gives "FFT" and "fft"
// stays "fft". Only one suffix is removed, so "a.dll.dll" gives "a.dll".
std::string withoutDllSuffix(std::string_view name) {
    constexpr std::string_view kSuffix = ".dll";
    const auto sameLetter = [](char given, char lower) {
        // Converted to unsigned char because tolower is undefined for the negative values that
        // bytes above 0x7F take as signed char.
        return std::tolower(static_cast<unsigned char>(given)) == lower;
    };
    if (name.size() >= kSuffix.size() &&
        std::equal(name.end() - kSuffix.size(), name.end(), kSuffix.begin(), sameLetter)) {
        name.remove_suffix(kSuffix.size());
    }
    return std::string(name);
}

// The LD_LIBRARY_PATH values the loader may have taken: it read them from the environment the
// process started with, which /proc/self/environ still shows after any later setenv.
std::vector<std::string> loaderLibraryPaths() {
    constexpr std::string_view kVariable = "LD_LIBRARY_PATH=";
    std::vector<std::string> values;
    std::ifstream environment("/proc/self/environ", std::ios::binary);
    // Without /proc the current environment is the only source, which may differ from the loader's
    // if setenv changed it since start.
    if (!environment) {
        if (const char* value = std::getenv("LD_LIBRARY_PATH")) {
            values.emplace_back(value);
        }
        return values;
    }
    std::string entry;
    // Entries are NUL-separated; every LD_LIBRARY_PATH= entry is collected, in case the variable
    // appears more than once.
    while (std::getline(environment, entry, '\0')) {
        if (entry.starts_with(kVariable)) {
            values.push_back(entry.substr(kVariable.size()));
        }
    }
    return values;
}

// An entry of the loader's LD_LIBRARY_PATH that is not absolute (the loader splits it at ':' and
// ';', and takes an empty entry as the current directory).
std::optional<std::string> relativeLoaderEntry() {
    for (const std::string& value : loaderLibraryPaths()) {
        if (value.empty()) {
            continue; // an empty variable is not used at all
        }
        size_t start = 0;
        // Using <= lets a trailing separator yield a final empty entry. For example, "/a:" gives
        // "/a", then start becomes 3 and the entry is "", which is returned.
        while (start <= value.size()) {
            const size_t end = std::min(value.find_first_of(":;", start), value.size());
            const std::string entry = value.substr(start, end - start);
            // An empty entry is returned as an engaged optional holding "", so
            // "/opt/lib::/usr/lib" stops at the empty entry between the colons.
            if (entry.empty() || entry.front() != '/') {
                return entry;
            }
            start = end + 1;
        }
    }
    return std::nullopt;
}

void* openFile(const std::string& file) {
    dlerror();
    // RTLD_NOW makes unresolved symbols fail here, not at a first call. RTLD_LOCAL keeps this
    // library's symbols from resolving those of libraries loaded later.
    void* native = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (native == nullptr) {
        fail(kErrorModNotFound, loaderError());
    }
    return native;
}

link_map* linkMapOf(void* native) {
    link_map* map = nullptr;
    return dlinfo(native, RTLD_DI_LINKMAP, &map) == 0 ? map : nullptr;
}

// dlsym also finds what the library's own dependencies export; a Windows library exports only
// what it defines.
bool definedIn(void* native, void* address) {
    Dl_info info{};
    link_map* owner = nullptr;
    // dladdr1 with RTLD_DL_LINKMAP gives the link map of the object that holds the address. A
    // symbol exported by a dependency has a different map from the handle's.
    return dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) != 0 &&
           owner != nullptr && owner == linkMapOf(native);
}

} // namespace

ModuleHandle loadLibrary(std::string_view name) {
    // An embedded NUL would silently cut the name short once it reaches dlopen as a C string.
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        fail(kErrorModNotFound, "no valid library name");
        return {};
    }
    if (name.find_first_of("/\\") != std::string_view::npos) {
        // Only names starting with '/' pass, so "lib/x.so" and "C:\x.dll" are refused. No suffix
        // is dropped from a path.
        if (name.front() != '/') {
            fail(kErrorModNotFound, "refused \"" + std::string(name) +
                                        "\": a library path must be an absolute Linux path");
            return {};
        }
        return ModuleHandle(openFile(std::string(name)));
    }
    const std::string base = withoutDllSuffix(name);
    if (base.empty()) {
        fail(kErrorModNotFound, "no valid library name");
        return {};
    }
    const std::string fileName = "lib" + base + ".so";
    const std::string plainFileName = base + ".so";
    std::string notFound;
    try {
        const fs::path folder = programFolder();
        // Whichever candidate exists first is opened, and its load result is returned even when it
        // fails, without trying the other name or the system search.
        for (const std::string& candidate : {fileName, plainFileName}) {
            std::error_code error;
            // With the error_code overload, a failed check counts as absent instead of throwing.
            if (fs::exists(folder / candidate, error)) {
                return ModuleHandle(openFile((folder / candidate).string()));
            }
        }
        notFound = fileName + " and " + plainFileName + " are not in " + folder.string();
    } catch (const fs::filesystem_error& error) {
        notFound = std::string("no program folder: ") + error.what();
    }
    // Checked only after the program folder misses, so a relative entry never blocks a library
    // found there.
    if (const auto entry = relativeLoaderEntry()) {
        fail(kErrorModNotFound, notFound +
                                    "; the system's folders were not searched, because the "
                                    "LD_LIBRARY_PATH entry \"" +
                                    *entry + "\" would reach the current directory");
        return {};
    }
    if (void* native = openFile(fileName)) {
        return ModuleHandle(native);
    }
    fail(kErrorModNotFound, notFound + "; " + threadLoaderMessage);
    return {};
}

void* getProcAddress(ModuleHandle module, const char* procName) {
    if (!module) {
        fail(kErrorInvalidHandle, "no library");
        return nullptr;
    }
    if (procName == nullptr) {
        fail(kErrorProcNotFound, "no procedure name");
        return nullptr;
    }
    dlerror();
    void* address = dlsym(module.native_, procName);
    if (address == nullptr) {
        fail(kErrorProcNotFound, loaderError());
        return nullptr;
    }
    // A name such as a libc function, reachable through the library's dependencies, is refused
    // here.
    if (!definedIn(module.native_, address)) {
        fail(kErrorProcNotFound, std::string(procName) + " is not defined in " +
                                     moduleFileName(module).string() + " itself");
        return nullptr;
    }
    return address;
}

bool freeLibrary(ModuleHandle module) {
    if (!module) {
        fail(kErrorInvalidHandle, "no library");
        return false;
    }
    dlerror();
    if (dlclose(module.native_) != 0) {
        fail(kErrorInvalidHandle, loaderError());
        return false;
    }
    return true;
}

fs::path moduleFileName(ModuleHandle module) {
    if (!module) {
        return {};
    }
    const link_map* map = linkMapOf(module.native_);
    // The name is the one the loader recorded in its link map.
    return map != nullptr && map->l_name != nullptr ? fs::path(map->l_name) : fs::path();
}

std::string loaderMessage() {
    return threadLoaderMessage;
}

std::string libraryErrorLine(std::string_view name) {
    const uint32_t code = lastError();
    return std::string(name) + ": [" + std::to_string(code) + "] " + errorText(code) + " (" +
           threadLoaderMessage + ")";
}

} // namespace platform
