#pragma once

#include <filesystem>
#include <string>

// Whether the file an announcement names is there for the analysis post: found through
// the post's own mapping of Windows paths to folders, and readable as a complete ".ifs"
// recording of about ten seconds (the writer cuts 10 × 11025 samples, or all of a
// shorter recording).
namespace listener {

struct ExtractCheck {
    std::filesystem::path file;
    bool ok = false;
    // "110250 samples at 11031.539 Hz, 9.994 s, 7000000 Hz", or what is wrong.
    std::string verdict;
};

// fileName is the announced path in code page 1251; a name that is not on a drive or
// leaves its drive's folder is refused unread.
ExtractCheck checkExtract(const std::string& fileName);

} // namespace listener
