#pragma once

#include <string>

// The simulator's side of the socket folder (driver/socket_folder.h), as strings.
namespace plnsim {

std::string deviceFolder();
// Creates the folder (owner only) when it is missing; the shared one in /tmp must
// moreover be a private folder of ours (plndev::secureReceiverSocketFolder). False
// with the reason.
bool makeDeviceFolder(const std::string& folder, std::string& error);
std::string deviceSocketPath(const std::string& folder, int receiver);
// The simulator's control socket beside the receivers'.
std::string controlSocketPath(const std::string& folder);

} // namespace plnsim
