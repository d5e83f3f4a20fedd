#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// Files read whole and written whole, as the settings files and the registry
// store are. A write never leaves half a file behind, whatever stops the process.
namespace platform {

// A missing file gives std::errc::no_such_file_or_directory.
std::error_code readWholeFile(const std::filesystem::path& path, std::string& contents);

// Replaces the file so that a crash leaves either the old file or the new one: the
// bytes go to a temporary file in the same folder, which is flushed to disk and
// then renamed over the old one. The new file keeps the old one's permissions. Through a
// symbolic link, the file the link names is replaced and the link stays.
std::error_code writeWholeFileAtomically(const std::filesystem::path& path,
                                         std::string_view contents);

// Runs after the temporary file is complete and flushed and before it replaces the
// old file: the one moment at which tests stop a process to show what a crash
// leaves behind. Process-wide; nullptr removes it.
using BeforeReplaceHook = void (*)(const std::filesystem::path& temporary);
void setBeforeReplaceHookForTesting(BeforeReplaceHook hook);

} // namespace platform
