#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// Programs the project did not write, run for the transmissions they make: by argument
// vector (no shell), in a scratch folder that is also their home (some keep settings
// there), their output and errors kept in files of that folder.
namespace reference_builder {

// The program is not installed: the message names it and the package that brings it.
class MissingProgram : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs `arguments` (the first the program, looked up on PATH) in `folder`, its standard
// input read from `input` when one is given. Throws MissingProgram when the program is
// not found, std::runtime_error naming it and its last error line when it fails.
void runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                const std::filesystem::path& input = {});

// The audio of `file` as sox reads it: mono, 11025 samples a second, full scale 1.
std::vector<float> readAudio(const std::filesystem::path& file,
                             const std::filesystem::path& folder);

constexpr double kAudioRate = 11025;

} // namespace reference_builder
