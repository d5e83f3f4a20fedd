#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// The library's log as a reader sees it: decoded from code page 1251.
namespace usbpellor::testing {

// The entries without their time stamps and line feeds; header lines left out.
std::vector<std::string> logEntries(const std::filesystem::path& log);
size_t logHeaders(const std::filesystem::path& log);

} // namespace usbpellor::testing
