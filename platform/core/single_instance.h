#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

// A lock that lets one instance of a program run per user session, by name. It is an advisory
// lock (flock) on a file named after the lock in the user's runtime folder (paths.h): the system
// drops it with the last descriptor, so a process that crashes or is killed cannot leave it
// held. Another acquisition of the same name fails while this one lives, in this process as in
// any other of the user. A child made by fork shares the parent's lock until it ends or execs.
// The lock file stays behind when the lock is released; removing it would
// let two processes each lock a different file of the same name.
namespace platform {

class SingleInstanceLock {
public:
    enum class State {
        Acquired,
        // Another lock of the same name is held; the thread's last error is kErrorAlreadyExists.
        AlreadyHeld,
        // The lock file could not be made or locked (error() tells why); the thread's last error
        // is kErrorInvalidParameter for an empty name, else kErrorAccessDenied.
        Failed,
    };

    // Tries once, without waiting. A moved-from lock holds nothing and reads Failed.
    explicit SingleInstanceLock(std::string_view name);
    ~SingleInstanceLock();

    SingleInstanceLock(SingleInstanceLock&& other) noexcept;
    SingleInstanceLock& operator=(SingleInstanceLock&& other) noexcept;
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    State state() const { return state_; }
    bool acquired() const { return state_ == State::Acquired; }
    // Why the lock Failed; empty otherwise.
    std::error_code error() const { return error_; }
    // The file that carries the lock (empty when there was no name or no runtime folder).
    const std::filesystem::path& lockFile() const { return file_; }

private:
    void release() noexcept;

    State state_ = State::Failed;
    std::error_code error_;
    std::filesystem::path file_;
    int fd_ = -1;
};

} // namespace platform
