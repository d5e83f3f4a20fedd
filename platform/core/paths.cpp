#include "platform/core/paths.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/file_descriptor.h"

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

[[noreturn]] void throwFolderError(const std::string& what, const fs::path& folder, int error) {
    throw fs::filesystem_error(what, folder, std::error_code(error, std::generic_category()));
}

// The open that refuses to follow a link reports one as "not a folder" (or as a loop); the
// message tells which it was.
const char* whyNotOpened(const fs::path& folder, int error) {
    struct stat status {};
    if (error == ELOOP || (lstat(folder.c_str(), &status) == 0 && S_ISLNK(status.st_mode))) {
        return "refused: a symbolic link stands where the private folder should be";
    }
    return error == ENOTDIR ? "refused: not a folder" : "cannot open the private folder";
}

std::string octalMode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// The path with every symbolic link along it followed, as the system would follow them to
// open it; a name that does not exist (yet) is taken as it stands, and a link that leads
// nowhere is followed as far as its text goes, since a write would create its target.
// nullopt for a loop of links or one that cannot be read.
std::optional<fs::path> physicalPath(const fs::path& path) {
    constexpr int kMostLinks = 40; // as many as the system follows
    std::vector<fs::path> rest(path.begin(), path.end());
    std::reverse(rest.begin(), rest.end());
    fs::path resolved = "/";
    int links = 0;
    while (!rest.empty()) {
        const fs::path name = std::move(rest.back());
        rest.pop_back();
        if (name == "/" || name == "." || name.empty()) {
            continue;
        }
        if (name == "..") {
            resolved = resolved.parent_path();
            continue;
        }
        std::error_code error;
        const fs::path next = resolved / name;
        if (!fs::is_symlink(fs::symlink_status(next, error))) {
            resolved = next;
            continue;
        }
        const fs::path target = fs::read_symlink(next, error);
        if (error || ++links > kMostLinks) {
            return std::nullopt;
        }
        if (target.is_absolute()) {
            resolved = "/";
        }
        rest.insert(rest.end(), std::make_reverse_iterator(target.end()),
                    std::make_reverse_iterator(target.begin()));
    }
    return resolved;
}

bool isInside(const fs::path& path, const fs::path& folder) {
    const fs::path inside = path.lexically_relative(folder);
    return !inside.empty() && inside != "." && *inside.begin() != "..";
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

std::optional<fs::path> pathInsideDrive(std::string_view windowsPath) {
    char letter = kRootedPathDrive;
    if (hasDriveLetter(windowsPath)) {
        letter = windowsPath[0];
    } else if (windowsPath.empty() || windowsPath.front() != '\\') {
        return std::nullopt;
    }
    // Lexically, so that ".." cannot climb above the drive's folder; a name such as
    // "d:\..\etc" would otherwise reach any file the user may read or write. Then where
    // the name leads, links followed: a link inside the folder may point anywhere.
    const fs::path folder = driveFolder(letter).lexically_normal();
    const fs::path path = nativePath(windowsPath).lexically_normal();
    const auto physicalFolder = physicalPath(folder);
    const auto physical = physicalPath(path);
    if (!isInside(path, folder) || !physicalFolder || !physical ||
        !isInside(*physical, *physicalFolder)) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> nameOnDrive(const fs::path& path, char letter) {
    const fs::path inside =
        path.lexically_normal().lexically_relative(driveFolder(letter).lexically_normal());
    if (!path.is_absolute() || inside.empty() || *inside.begin() == "..") {
        return std::nullopt;
    }
    std::string name{letter, ':', '\\'};
    bool first = true;
    for (const fs::path& part : inside) {
        if (part.empty() || part == ".") {
            continue;
        }
        name += (first ? "" : "\\") + part.string();
        first = false;
    }
    return name;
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

std::string folderOfPath(std::string_view path) {
    for (size_t end = path.size(); end > 0; --end) {
        if (isSeparator(path[end - 1])) {
            return std::string(path.substr(0, end));
        }
    }
    return hasDriveLetter(path) ? std::string(path.substr(0, 2)) : std::string();
}

fs::path runtimeFolder() {
    if (auto folder = overrideOf(overrides().runtimeFolder); !folder.empty()) {
        return folder;
    }
    if (auto folder = absoluteFromEnvironment("XDG_RUNTIME_DIR")) {
        return *folder;
    }
    const fs::path folder = "/tmp/sorventa-" + std::to_string(geteuid());
    makePrivateFolder(folder);
    return folder;
}

void setRuntimeFolder(const fs::path& folder) {
    setOverride(overrides().runtimeFolder, folder);
}

void makePrivateFolder(const fs::path& folder) {
    makePrivateFolder(folder, geteuid());
}

void makePrivateFolder(const fs::path& folder, uid_t owner) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throwFolderError("cannot make the private folder", folder, errno);
    }
    // Judged by what was opened, without following a link, so that nobody can swap the name
    // between the look and the verdict.
    const FileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isOpen()) {
        const int error = errno;
        throwFolderError(whyNotOpened(folder, error), folder, error);
    }
    struct stat status {};
    if (fstat(fd.get(), &status) != 0) {
        throwFolderError("cannot read the private folder's owner", folder, errno);
    }
    if (status.st_uid != owner) {
        throwFolderError("refused: the folder belongs to user " + std::to_string(status.st_uid) +
                             ", not to user " + std::to_string(owner),
                         folder, EACCES);
    }
    if ((status.st_mode & 077) != 0) {
        throwFolderError("refused: others may enter the folder (mode " + octalMode(status.st_mode) +
                             "; it must be 0700)",
                         folder, EACCES);
    }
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
