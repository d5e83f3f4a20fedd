#include "platform/core/whole_file.h"

#include "platform/core/file_descriptor.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<BeforeReplaceHook> beforeReplaceHook{nullptr};
std::atomic<unsigned> temporaryCounter{0};

std::error_code lastSystemError() {
    return {errno, std::generic_category()};
}

std::error_code writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return lastSystemError();
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// A name no other writer uses: a hidden file beside the target, with the process
// id and a counter so that threads and processes never share one.
int createTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary) {
    const std::filesystem::path folder = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = "." + target.filename().string() + ".tmp." +
                                 std::to_string(::getpid()) + "." +
                                 std::to_string(temporaryCounter.fetch_add(1));
        temporary = folder / name;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Makes the rename itself survive a power cut. Some file systems cannot flush a
// folder; the file is already replaced then, so that is not an error to report.
void flushFolder(const std::filesystem::path& folder) {
    FileDescriptor fd(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.isOpen()) {
        ::fsync(fd.get());
    }
}

// The file a write replaces: through a symbolic link, the file the link names, so that
// the link stays a link and the file it shares gets the change.
std::filesystem::path replacedFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) {
        return path;
    }
    std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    return error ? path : target;
}

} // namespace

std::error_code readWholeFile(const std::filesystem::path& path, std::string& contents) {
    contents.clear();
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.isOpen()) {
        return lastSystemError();
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) == 0 && info.st_size > 0) {
        contents.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            const std::error_code error = lastSystemError();
            contents.clear();
            return error;
        }
        if (got == 0) {
            return {};
        }
        contents.append(buffer, static_cast<std::size_t>(got));
    }
}

std::error_code writeWholeFileAtomically(const std::filesystem::path& named,
                                         std::string_view contents) {
    const std::filesystem::path path = replacedFile(named);
    std::filesystem::path temporary;
    FileDescriptor fd(createTemporaryBeside(path, temporary));
    if (!fd.isOpen()) {
        return lastSystemError();
    }
    auto fail = [&](std::error_code error) {
        ::unlink(temporary.c_str());
        return error;
    };
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && ::fchmod(fd.get(), old.st_mode & 07777) != 0) {
        return fail(lastSystemError());
    }
    if (const auto error = writeAll(fd.get(), contents)) {
        return fail(error);
    }
    if (::fsync(fd.get()) != 0) {
        return fail(lastSystemError());
    }
    if (const auto error = fd.close()) {
        return fail(error);
    }
    if (const BeforeReplaceHook hook = beforeReplaceHook.load()) {
        hook(temporary);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        return fail(lastSystemError());
    }
    flushFolder(path.parent_path());
    return {};
}

void setBeforeReplaceHookForTesting(BeforeReplaceHook hook) {
    beforeReplaceHook.store(hook);
}

} // namespace platform
