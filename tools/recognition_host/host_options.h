#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

// The recognition host's command line.
namespace recognition_host {

struct HostOptions {
    int32_t frequencyHz = 5000000;
    int jobs = 3;
    int channels = 1;
    int32_t durationMs = 1999;
    int32_t classMask = -1;
    int32_t options = 0;
    int32_t bandHz = 3000;
    int32_t minLevel = 10;
    std::string sceneFile;       // empty: the default scene
    std::string ifsFile;         // read samples from this recording instead of the band
    std::string referenceFolder; // empty: see referenceFolder()
    bool debugWindow = false;
    std::string screenshot; // save the diagnostic window here and end
    bool help = false;
};

std::optional<HostOptions> parseOptions(std::span<char*> arguments, std::string& error);
std::string usageText();

// The file of the reference set that names its classes; the library reads the set from
// the current folder.
inline constexpr const char* kAlphabetFile = "Эталоны передач.ini";

// Where the library is to read its reference set: the folder given, else the current one
// when it holds an alphabet or no set is installed, else the set every build installs
// beside the program's folder.
std::filesystem::path referenceFolder(const HostOptions& options,
                                      const std::filesystem::path& current,
                                      const std::filesystem::path& programFolder);

} // namespace recognition_host
