#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

// Local stream sockets, just what the simulator and its clients need.
namespace plnsim {

// Owns a file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset();

private:
    int fd_ = -1;
};

// A non-blocking listening socket at path. A socket file nobody listens on is a
// leftover of a simulator that died and is replaced; one that answers is another
// simulator's, and the call fails.
UniqueFd listenAt(const std::string& path, std::string& error);
// A blocking connection to the socket at path; invalid when nobody listens there.
UniqueFd connectTo(const std::string& path);
// The next waiting connection, non-blocking; invalid when none waits.
UniqueFd acceptFrom(int listenFd);

bool setNonBlocking(int fd);
// Sends as much as the socket takes now: the bytes sent, or -1 when the peer is gone.
ptrdiff_t sendSome(int fd, std::span<const uint8_t> bytes);
// Sends everything, waiting while the socket is full: false when the peer is gone.
bool sendAll(int fd, std::span<const uint8_t> bytes);

} // namespace plnsim
