#include "driver/sim/device_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace plnsim {

std::string deviceFolder() {
    if (const char* dir = std::getenv("PLNDEV_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && *runtime != '\0') {
        return std::string(runtime) + "/plndev";
    }
    return "/tmp/plndev-" + std::to_string(::getuid());
}

bool makeDeviceFolder(const std::string& folder, std::string& error) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string deviceSocketPath(const std::string& folder, int receiver) {
    return folder + "/PlnDev" + std::to_string(receiver);
}

std::string controlSocketPath(const std::string& folder) {
    return folder + "/PlnCtl";
}

} // namespace plnsim
