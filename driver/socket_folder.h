#pragma once

#include <filesystem>
#include <mutex>
#include <string>

// Where the receivers' sockets live: the folder named by PLNDEV_DIR, else
// $XDG_RUNTIME_DIR/plndev, else /tmp/plndev-<uid>. Both sides of the socket
// protocol resolve it the same way, so that a receiver and a program started with the
// same environment meet.
namespace plndev {

std::filesystem::path receiverSocketFolder();

// The last of those lies in the shared /tmp, where whoever makes a name first owns
// it: that folder is made for us alone, or taken only when it is a private folder of
// ours (platform::makePrivateFolder). Any other folder was named by the user and is
// left as it is. Throws std::filesystem::filesystem_error, saying why, when the
// shared one is refused.
void secureReceiverSocketFolder(const std::filesystem::path& folder);

// Whether a refusal of the socket folder is to be said now: every open of every device
// meets the same refusal again, several times a second, so each cause is said once. A
// folder taken again forgets the cause, so that the same refusal later is said again.
class FolderRefusals {
public:
    bool firstOf(const std::string& cause);
    void accepted();

private:
    std::mutex mutex_;
    std::string lastCause_;
};

// The socket of receiver index (0 to 8) in folder: "PlnDev<index>".
std::filesystem::path receiverSocketPath(const std::filesystem::path& folder, int index);

} // namespace plndev
