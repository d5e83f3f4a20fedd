// Loads one library in the environment its parent gave it and prints where the library came
// from: "loaded <file>" (exit 0) or "failed <error number>: <loader's words>" (exit 1). The
// loader reads LD_LIBRARY_PATH only when a process starts, so the tests of the search order run
// this program instead of changing their own environment. With --dlopen the name goes to the
// system's loader as it is, to show what the loader alone would do.
#include <cstdio>
#include <string_view>

#include <dlfcn.h>
#include <link.h>

#include "platform/core/errors.h"
#include "platform/core/library.h"

namespace {

int loadWithTheSystemLoader(const char* name) {
    void* native = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (native == nullptr) {
        std::printf("failed %s\n", dlerror());
        return 1;
    }
    link_map* map = nullptr;
    dlinfo(native, RTLD_DI_LINKMAP, &map);
    std::printf("loaded %s\n", map->l_name);
    dlclose(native);
    return 0;
}

int loadByWindowsName(const char* name) {
    const platform::ModuleHandle module = platform::loadLibrary(name);
    if (!module) {
        std::printf("failed %u: %s\n", platform::lastError(), platform::loaderMessage().c_str());
        return 1;
    }
    std::printf("loaded %s\n", platform::moduleFileName(module).c_str());
    platform::freeLibrary(module);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--dlopen") {
        return loadWithTheSystemLoader(argv[2]);
    }
    if (argc == 2) {
        return loadByWindowsName(argv[1]);
    }
    std::fprintf(stderr, "usage: %s [--dlopen] <library name>\n", argv[0]);
    return 2;
}
