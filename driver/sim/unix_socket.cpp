/*
 * Wraps local stream sockets for the simulator. listenAt probes its path with connectTo to tell a
 * live listener from a leftover file, then unlinks, binds and listens. acceptFrom takes waiting
 * connections non-blocking. sendSome writes what the socket takes without waiting, and sendAll
 * loops over it, waiting with poll while the socket is full.
 */
#include "driver/sim/unix_socket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace plnsim {

namespace {

bool addressOf(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // The copy includes the terminating NUL, so a path as long as sun_path itself is refused.
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

platform::FileDescriptor listenAt(const std::string& path, std::string& error) {
    sockaddr_un address;
    if (!addressOf(path, address)) {
        error = "socket path too long: " + path;
        return {};
    }
    // A connection that succeeds means a live listener owns the path; the probe descriptor closes
    // as soon as the temporary goes.
    if (connectTo(path).isOpen()) {
        error = "another receiver already serves " + path;
        return {};
    }
    ::unlink(path.c_str());
    platform::FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // Without the earlier unlink, bind would fail on the leftover socket file.
    if (!fd.isOpen() ||
        ::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd.get(), 4) != 0) {
        error = path + ": " + std::strerror(errno);
        return {};
    }
    return fd;
}

platform::FileDescriptor connectTo(const std::string& path) {
    sockaddr_un address;
    if (!addressOf(path, address)) {
        return {};
    }
    platform::FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.isOpen() ||
        ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        return {};
    }
    return fd;
}

platform::FileDescriptor acceptFrom(int listenFd) {
    return platform::FileDescriptor(
        ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
}

bool setNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE. EINTR
// retries the send, and a full socket ends the loop with the partial count. A return of 0 is
// treated as a failure.
ptrdiff_t sendSome(int fd, std::span<const uint8_t> bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            return -1;
        }
    }
    return static_cast<ptrdiff_t>(sent);
}

bool sendAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ptrdiff_t n = sendSome(fd, bytes);
        if (n < 0) {
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(n));
        if (!bytes.empty()) {
            // The poll waits with no timeout for room to write; its result is not checked, because
            // the next sendSome reports a peer that is gone.
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, -1);
        }
    }
    return true;
}

} // namespace plnsim
