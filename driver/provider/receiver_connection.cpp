/*
 * Opens and drives the driver's end of one receiver's local stream socket. open connects without
 * blocking and checks, through the kernel's peer credentials, that the listener runs under the
 * expected user. It then sends Hello and waits for the receiver's Hello, with one deadline
 * covering both the send and the receive. The MessageReader that parsed that answer moves into the
 * connection, so bytes that arrived along with it are kept. Afterwards the device's I/O thread
 * calls readAvailable when the socket is readable and sendSome when it has bytes to write, and
 * neither call blocks.
 */
#include "driver/provider/receiver_connection.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>

namespace plndev {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Returns to the I/O thread's loop now and then, so that a receiver that sends
// without pause does not starve the writes.
constexpr int kReadStepsPerCall = 16;

// Returns a closed descriptor when the path plus its terminating zero does not fit in sun_path, or
// when socket or connect fails.
platform::FileDescriptor connectTo(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    if (name.size() >= sizeof(address.sun_path)) {
        return {};
    }
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    platform::FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    // A local socket connects at once or not at all (EAGAIN when its backlog is full).
    if (!fd.isOpen() ||
        ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        return {};
    }
    return fd;
}

// The user the listening end ran under when it listened, as the system vouches for it.
std::optional<uid_t> peerUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    // An answer shorter than the whole struct counts as an unknown user rather than a partly
    // filled uid.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof(credentials)) {
        return std::nullopt;
    }
    return credentials.uid;
}

bool runsAs(int fd, const std::filesystem::path& path, uid_t user) {
    const auto peer = peerUser(fd);
    // An empty optional never equals user, so a peer whose user cannot be read is refused too.
    if (peer == user) {
        return true;
    }
    const std::string who = peer ? "user " + std::to_string(*peer) : "an unknown user";
    std::fprintf(stderr, "%s: refused: the receiver there runs as %s, not as user %u\n",
                 path.c_str(), who.c_str(), static_cast<unsigned>(user));
    return false;
}

// Clamps at zero once the deadline has passed, because poll would take a negative timeout as
// waiting forever.
int millisecondsUntil(SteadyClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return static_cast<int>(std::max<int64_t>(left.count(), 0));
}

// A partial send moves the span forward. On EAGAIN, EINTR or a zero-byte send it waits for
// writability until the deadline, and a poll that times out gives false.
bool sendAllBefore(int fd, std::span<const uint8_t> bytes, SteadyClock::time_point deadline) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes = bytes.subspan(static_cast<size_t>(sent));
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        pollfd wanted{fd, POLLOUT, 0};
        const int ready = ::poll(&wanted, 1, millisecondsUntil(deadline));
        if (ready == 0 || (ready < 0 && errno != EINTR)) {
            return false;
        }
    }
    return true;
}

// Asks the reader before each recv, so a message already buffered is returned without another
// system call. End of stream, a hard error, a malformed header or the deadline all give nothing.
std::optional<Message> firstMessageBefore(int fd, MessageReader& reader,
                                          SteadyClock::time_point deadline) {
    std::array<uint8_t, 256> chunk{};
    for (;;) {
        if (auto message = reader.next()) {
            return message;
        }
        if (reader.broken()) {
            return std::nullopt;
        }
        const ssize_t got = ::recv(fd, chunk.data(), chunk.size(), 0);
        if (got > 0) {
            reader.feed(std::span(chunk.data(), static_cast<size_t>(got)));
            continue;
        }
        if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            return std::nullopt;
        }
        pollfd wanted{fd, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, millisecondsUntil(deadline));
        if (ready == 0 || (ready < 0 && errno != EINTR)) {
            return std::nullopt;
        }
    }
}

} // namespace

std::optional<ReceiverConnection> ReceiverConnection::open(const std::filesystem::path& path,
                                                           std::chrono::milliseconds timeout,
                                                           uid_t user) {
    platform::FileDescriptor fd = connectTo(path);
    if (!fd.isOpen() || !runsAs(fd.get(), path, user)) {
        return std::nullopt;
    }
    // The deadline starts after the connect and user check and is shared by the send and the wait:
    // with 2000 ms, a send taking 300 ms leaves 1700 ms for the answer.
    const auto deadline = SteadyClock::now() + timeout;
    if (!sendAllBefore(fd.get(), encode(hello(0)), deadline)) {
        return std::nullopt;
    }
    MessageReader reader;
    const auto answer = firstMessageBefore(fd.get(), reader, deadline);
    // The Hello payload carries the protocol version at offset 0 and the receiver's identity at
    // offset 4.
    if (!answer || answer->kind != Kind::Hello || readU32(answer->payload, 0) != kProtocolVersion) {
        return std::nullopt;
    }
    return ReceiverConnection(std::move(fd), readU32(answer->payload, 4), std::move(reader));
}

ReceiverConnection::ReadOutcome ReceiverConnection::readAvailable(std::vector<Message>& messages) {
    auto outcome = ReadOutcome::Open;
    // Each call reads at most 16 chunks of 65536 bytes, that is 1 MiB.
    for (int step = 0; step < kReadStepsPerCall; ++step) {
        const ssize_t got = ::recv(fd_.get(), chunk_.data(), chunk_.size(), 0);
        if (got > 0) {
            reader_.feed(std::span(chunk_.data(), static_cast<size_t>(got)));
            // A local stream socket hands over what it holds up to the chunk, so a
            // shorter read has as good as emptied it: anything left or sent later keeps
            // the I/O thread's poll readable, without another read here to find nothing.
            if (static_cast<size_t>(got) < chunk_.size()) {
                break;
            }
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A zero-byte read means end of stream, and any error other than EAGAIN means the same.
        // EAGAIN keeps the outcome Open.
        if (got == 0 || errno != EAGAIN) {
            outcome = ReadOutcome::Closed;
        }
        break;
    }
    // Messages that arrived whole before the receiver went still count.
    while (auto message = reader_.next()) {
        messages.push_back(std::move(*message));
    }
    // A malformed header outranks a closed socket, even when both happen in one call.
    return reader_.broken() ? ReadOutcome::ProtocolError : outcome;
}

// EAGAIN gives 0, so the caller keeps its bytes for the next POLLOUT. EINTR retries, and other
// errors give nothing. MSG_NOSIGNAL turns a vanished peer into an error instead of SIGPIPE.
std::optional<size_t> ReceiverConnection::sendSome(std::span<const uint8_t> bytes) {
    for (;;) {
        const ssize_t sent = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent >= 0) {
            return static_cast<size_t>(sent);
        }
        if (errno == EAGAIN) {
            return 0;
        }
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
}

} // namespace plndev
