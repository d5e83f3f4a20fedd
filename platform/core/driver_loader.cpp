#include "platform/core/driver_loader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <vector>

namespace platform {

namespace {

namespace fs = std::filesystem;

// Drivers are installed beside the executable itself, not in the program folder that
// SORVENTA_PROGRAM_DIR may move to a writable place for settings.
fs::path executableFolder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program.parent_path();
}

std::vector<fs::path> pluginsIn(const fs::path& folder) {
    std::vector<fs::path> plugins;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".so") {
            plugins.push_back(it->path());
        }
    }
    // A fixed order, so that two drivers claiming one name resolve the same way each run.
    std::sort(plugins.begin(), plugins.end());
    return plugins;
}

void loadPluginsIn(const fs::path& folder) {
    for (const auto& plugin : pluginsIn(folder)) {
        // Never unloaded: the registry keeps the providers the plugin registered.
        if (!dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            std::fprintf(stderr, "driver %s not loaded: %s\n", plugin.c_str(), dlerror());
        }
    }
}

} // namespace

void loadInstalledDrivers() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (const fs::path folder = executableFolder(); !folder.empty()) {
            loadPluginsIn(folder / "drivers");
        }
        if (const char* extra = std::getenv("SORVENTA_DRIVER_DIR"); extra && *extra) {
            loadPluginsIn(extra);
        }
    });
}

} // namespace platform
