/*
 * Gives one holder at a time an exclusive lock for a name, through flock on a file in the runtime
 * folder. The constructor builds the file name, opens or creates the file and tries the lock
 * without waiting. It records Acquired or AlreadyHeld, or a failure with its error code. release
 * closes the descriptor, and the destructor and both moves rely on it to give the lock up once.
 */
#include "platform/core/single_instance.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/core/errors.h"
#include "platform/core/paths.h"

namespace platform {

namespace {

// Letters, digits, '_' and '-' stand for themselves, every other byte for %XX: no name can leave
// the folder or hide as a dot file, and two different names never share a file.
std::string lockFileName(std::string_view name) {
    std::string fileName;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || byte == '_' || byte == '-') {
            fileName += c;
        } else {
            char escaped[4];
            // escaped holds '%', two hex digits and the closing NUL; "my app" gives
            // "my%20app.lock", and a '%' in a name is escaped too, so a literal "%20" becomes
            // "%2520".
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            fileName += escaped;
        }
    }
    return fileName + ".lock";
}

} // namespace

SingleInstanceLock::SingleInstanceLock(std::string_view name) {
    // An empty name is refused before any file is touched.
    if (name.empty()) {
        error_ = std::make_error_code(std::errc::invalid_argument);
        setLastError(kErrorInvalidParameter);
        return;
    }
    try {
        // runtimeFolder may throw a filesystem_error, which becomes a failed lock with its code
        // instead of leaving the constructor.
        file_ = runtimeFolder() / lockFileName(name);
    } catch (const std::filesystem::filesystem_error& failure) {
        error_ = failure.code();
        setLastError(kErrorAccessDenied);
        return;
    }
    // O_NOFOLLOW makes the open fail when the lock file is a symbolic link, O_CLOEXEC keeps the
    // descriptor, and with it the lock, out of programs this process executes, and 0600 gives a
    // new file to its owner alone.
    fd_ = open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    int result = fd_ < 0 ? -1 : 0;
    if (result == 0) {
        // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting; a call
        // broken off by a signal is tried again.
        do {
            result = flock(fd_, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
    }
    if (result == 0) {
        state_ = State::Acquired;
        setLastError(kErrorSuccess);
        return;
    }
    // errno is saved before release because close may change it; when open failed it still holds
    // open's error.
    const int reason = errno;
    release();
    // A lock held elsewhere is recorded as AlreadyHeld with kErrorAlreadyExists, not as an error
    // code.
    if (reason == EWOULDBLOCK) {
        state_ = State::AlreadyHeld;
        setLastError(kErrorAlreadyExists);
    } else {
        error_ = std::error_code(reason, std::generic_category());
        setLastError(kErrorAccessDenied);
    }
}

SingleInstanceLock::~SingleInstanceLock() {
    release();
}

// The descriptor moves with the lock, and the source is left with -1 and Failed, so its destructor
// closes nothing.
SingleInstanceLock::SingleInstanceLock(SingleInstanceLock&& other) noexcept
    : state_(other.state_), error_(other.error_), file_(std::move(other.file_)),
      fd_(std::exchange(other.fd_, -1)) {
    other.state_ = State::Failed;
}

SingleInstanceLock& SingleInstanceLock::operator=(SingleInstanceLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is dropped before the other's is taken; the check on this keeps a
        // self-move from closing the lock it would then keep.
        release();
        state_ = other.state_;
        error_ = other.error_;
        file_ = std::move(other.file_);
        fd_ = std::exchange(other.fd_, -1);
        other.state_ = State::Failed;
    }
    return *this;
}

// Closing the only descriptor of the open file drops the lock.
void SingleInstanceLock::release() noexcept {
    // Only the descriptor is closed; the lock file stays in the runtime folder.
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

} // namespace platform
