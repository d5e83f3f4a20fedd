/*
 * Resolves the receivers' socket folder from PLNDEV_DIR, then $XDG_RUNTIME_DIR/plndev, then a
 * per-user folder in /tmp, and builds socket paths inside it. Only the /tmp folder is made
 * private. FolderRefusals keeps the last refusal cause under a mutex, so that repeats of it are
 * not reported again.
 */
#include "driver/socket_folder.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/core/paths.h"

namespace plndev {

namespace {

// An empty variable counts as unset, so the next choice is tried.
const char* nonEmptyVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::filesystem::path sharedFolder() {
    return "/tmp/plndev-" + std::to_string(getuid());
}

} // namespace

std::filesystem::path receiverSocketFolder() {
    if (const char* folder = nonEmptyVariable("PLNDEV_DIR")) {
        return folder;
    }
    if (const char* runtime = nonEmptyVariable("XDG_RUNTIME_DIR")) {
        return std::filesystem::path(runtime) / "plndev";
    }
    return sharedFolder();
}

void secureReceiverSocketFolder(const std::filesystem::path& folder) {
    // Comparing in normal form also matches spellings such as /tmp/./plndev-N.
    if (folder.lexically_normal() == sharedFolder()) {
        platform::makePrivateFolder(folder);
    }
}

std::filesystem::path receiverSocketPath(const std::filesystem::path& folder, int index) {
    return folder / ("PlnDev" + std::to_string(index));
}

// Returns true only when the cause differs from the last one recorded; a repeat stays silent until
// accepted() clears it.
bool FolderRefusals::firstOf(const std::string& cause) {
    std::lock_guard guard(mutex_);
    if (cause == lastCause_) {
        return false;
    }
    lastCause_ = cause;
    return true;
}

void FolderRefusals::accepted() {
    std::lock_guard guard(mutex_);
    lastCause_.clear();
}

} // namespace plndev
