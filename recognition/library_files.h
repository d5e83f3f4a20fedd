#pragma once

#include <filesystem>
#include <string_view>

namespace recognition {

// A file the library names as the original did, a folder followed by a name that begins
// with a backslash ("\Model\a100_x.sps"), as a Linux path. An empty folder stands for
// the current directory at the moment of the call.
std::filesystem::path libraryFile(const std::filesystem::path& folder, std::string_view name);

} // namespace recognition
