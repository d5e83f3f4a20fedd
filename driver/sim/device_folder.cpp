/*
 * Turns the plndev socket-folder helpers into strings for the simulator and creates the folder.
 * The control socket path is the folder plus a fixed name.
 */
#include "driver/sim/device_folder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "driver/socket_folder.h"

namespace plnsim {

std::string deviceFolder() {
    return plndev::receiverSocketFolder().string();
}

bool makeDeviceFolder(const std::string& folder, std::string& error) {
    try {
        // The folder check reports a refusal as a filesystem_error, which becomes the error text.
        // mkdir then accepts a folder that already exists.
        plndev::secureReceiverSocketFolder(folder);
    } catch (const std::filesystem::filesystem_error& refused) {
        error = refused.what();
        return false;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string deviceSocketPath(const std::string& folder, int receiver) {
    return plndev::receiverSocketPath(folder, receiver).string();
}

std::string controlSocketPath(const std::string& folder) {
    return folder + "/PlnCtl";
}

} // namespace plnsim
