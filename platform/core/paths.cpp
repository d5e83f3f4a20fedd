#include "platform/core/paths.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr char kRootedPathDrive = 'C';

struct Overrides {
    std::mutex mutex;
    fs::path programFolder;
    std::array<fs::path, 26> driveFolders;
    fs::path runtimeFolder;
    fs::path configFolder;
};

Overrides& overrides() {
    static Overrides instance;
    return instance;
}

fs::path overrideOf(const fs::path& slot) {
    std::lock_guard lock(overrides().mutex);
    return slot;
}

void setOverride(fs::path& slot, const fs::path& folder) {
    if (!folder.empty() && !folder.is_absolute()) {
        throw std::invalid_argument("not an absolute folder: " + folder.string());
    }
    std::lock_guard lock(overrides().mutex);
    slot = folder;
}

// An absolute folder from the environment; unset, empty and relative values count as absent.
std::optional<fs::path> absoluteFromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] != '/') {
        return std::nullopt;
    }
    return fs::path(value);
}

fs::path homeFolder() {
    if (auto home = absoluteFromEnvironment("HOME")) {
        return *home;
    }
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return fs::path(found->pw_dir);
    }
    return fs::path("/");
}

size_t driveIndex(char letter) {
    if (letter >= 'a' && letter <= 'z') {
        return static_cast<size_t>(letter - 'a');
    }
    if (letter >= 'A' && letter <= 'Z') {
        return static_cast<size_t>(letter - 'A');
    }
    throw std::invalid_argument(std::string("not a drive letter: ") + letter);
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool hasDriveLetter(std::string_view path) {
    if (path.size() < 2 || path[1] != ':') {
        return false;
    }
    const char letter = path[0];
    return (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
}

// Slashes for backslashes, one slash for a run of either.
std::string withSlashes(std::string_view path) {
    std::string result;
    result.reserve(path.size());
    for (const char c : path) {
        if (!isSeparator(c)) {
            result += c;
        } else if (result.empty() || result.back() != '/') {
            result += '/';
        }
    }
    return result;
}

// A drive's folder followed by the rest of a path on that drive.
fs::path onDrive(char letter, std::string_view rest) {
    std::string folder = driveFolder(letter).string();
    const std::string tail = withSlashes(rest);
    if (tail.empty()) {
        return folder;
    }
    while (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    return folder + (tail.front() == '/' ? tail : "/" + tail);
}

[[noreturn]] void throwFolderError(const char* what, const fs::path& folder, int error) {
    throw fs::filesystem_error(what, folder, std::error_code(error, std::generic_category()));
}

// Our fallback runtime folder lies in the shared /tmp: whoever made it first owns it, so an
// existing one is used only when it is a real folder of ours, and only once nobody else can
// enter it.
fs::path privateTemporaryFolder() {
    const fs::path folder = "/tmp/sorventa-" + std::to_string(geteuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throwFolderError("cannot make the runtime folder", folder, errno);
    }
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        throwFolderError("cannot open the runtime folder", folder, errno);
    }
    struct stat status {};
    int error = 0;
    if (fstat(fd, &status) != 0) {
        error = errno;
    } else if (status.st_uid != geteuid()) {
        error = EACCES;
    } else if ((status.st_mode & 077) != 0 && fchmod(fd, 0700) != 0) {
        error = errno;
    }
    close(fd);
    if (error != 0) {
        throwFolderError("the runtime folder is not private", folder, error);
    }
    return folder;
}

} // namespace

fs::path programFolder() {
    if (auto folder = overrideOf(overrides().programFolder); !folder.empty()) {
        return folder;
    }
    if (auto folder = absoluteFromEnvironment("SORVENTA_PROGRAM_DIR")) {
        return *folder;
    }
    // A program replaced while it runs reads as "<file> (deleted)"; its folder is still right.
    return fs::read_symlink("/proc/self/exe").parent_path();
}

void setProgramFolder(const fs::path& folder) {
    setOverride(overrides().programFolder, folder);
}

fs::path besideProgram(std::string_view name) {
    return programFolder() / nativePath(name);
}

fs::path nativePath(std::string_view windowsPath) {
    if (hasDriveLetter(windowsPath)) {
        return onDrive(windowsPath[0], windowsPath.substr(2));
    }
    if (!windowsPath.empty() && windowsPath.front() == '\\') {
        return onDrive(kRootedPathDrive, windowsPath);
    }
    return withSlashes(windowsPath);
}

fs::path driveFolder(char letter) {
    const size_t index = driveIndex(letter);
    if (auto folder = overrideOf(overrides().driveFolders[index]); !folder.empty()) {
        return folder;
    }
    const std::string variable = std::string("SORVENTA_DRIVE_") + static_cast<char>('A' + index);
    if (auto folder = absoluteFromEnvironment(variable.c_str())) {
        return *folder;
    }
    return homeFolder();
}

void setDriveFolder(char letter, const fs::path& folder) {
    setOverride(overrides().driveFolders[driveIndex(letter)], folder);
}

std::string joinWindowsPath(std::string_view folder, std::string_view name) {
    std::string joined(folder);
    if (!joined.empty() && !isSeparator(joined.back())) {
        joined += '\\';
    }
    joined += name;
    return joined;
}

fs::path runtimeFolder() {
    if (auto folder = overrideOf(overrides().runtimeFolder); !folder.empty()) {
        return folder;
    }
    if (auto folder = absoluteFromEnvironment("XDG_RUNTIME_DIR")) {
        return *folder;
    }
    return privateTemporaryFolder();
}

void setRuntimeFolder(const fs::path& folder) {
    setOverride(overrides().runtimeFolder, folder);
}

fs::path configFolder() {
    if (auto folder = overrideOf(overrides().configFolder); !folder.empty()) {
        return folder;
    }
    if (auto folder = absoluteFromEnvironment("XDG_CONFIG_HOME")) {
        return *folder;
    }
    return homeFolder() / ".config";
}

void setConfigFolder(const fs::path& folder) {
    setOverride(overrides().configFolder, folder);
}

} // namespace platform
