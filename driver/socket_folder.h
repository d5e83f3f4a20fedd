#pragma once

#include <filesystem>

// Where the receivers' sockets live: the folder named by PLNDEV_DIR, else
// $XDG_RUNTIME_DIR/plndev, else /tmp/plndev-<uid>. Both sides of the socket
// protocol resolve it the same way, so a receiver and a program started with the
// same environment meet.
namespace plndev {

std::filesystem::path receiverSocketFolder();

// The socket of receiver index (0 to 8) in folder: "PlnDev<index>".
std::filesystem::path receiverSocketPath(const std::filesystem::path& folder, int index);

} // namespace plndev
