#pragma once

#include <cstdint>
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
    std::string sceneFile; // empty: the default scene
    std::string ifsFile;   // read samples from this recording instead of the band
    bool debugWindow = false;
    std::string screenshot; // save the diagnostic window here and end
    bool help = false;
};

std::optional<HostOptions> parseOptions(std::span<char*> arguments, std::string& error);
std::string usageText();

} // namespace recognition_host
