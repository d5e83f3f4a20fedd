#pragma once

#include <filesystem>
#include <string>

// The held-out check against transmissions made by outside programs: every held-out job
// at 30 and 10 dB through the library's entry point, a line per job with what came back
// and how far its speed and shift are from what was sent, and the share right per ratio.
namespace reference_builder {

// `installedSet`: the folder the library reads the set from; `scratch` an empty folder
// for the programs' audio.
std::string outsideAccuracyTable(const std::filesystem::path& installedSet,
                                 const std::filesystem::path& scratch);

} // namespace reference_builder
