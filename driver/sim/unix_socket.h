#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "platform/core/file_descriptor.h"

// Local stream sockets, just what the simulator and its clients need.
namespace plnsim {

// A non-blocking listening socket at path. A socket file nobody listens on is a
// leftover of a simulator that died and is replaced; one that answers is another
// simulator's, and the call fails.
platform::FileDescriptor listenAt(const std::string& path, std::string& error);
// A blocking connection to the socket at path; invalid when nobody listens there.
platform::FileDescriptor connectTo(const std::string& path);
// The next waiting connection, non-blocking; invalid when none waits.
platform::FileDescriptor acceptFrom(int listenFd);

bool setNonBlocking(int fd);
// Sends as much as the socket takes now: the bytes sent, or -1 when the peer is gone.
ptrdiff_t sendSome(int fd, std::span<const uint8_t> bytes);
// Sends everything, waiting while the socket is full: false when the peer is gone.
bool sendAll(int fd, std::span<const uint8_t> bytes);

} // namespace plnsim
