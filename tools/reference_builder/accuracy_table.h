#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The held-out check of a reference set: transmissions of every kind of the alphabet,
// from seeds the builder never trains on, fed through the library's entry point at
// several signal-to-noise ratios; the class that comes back against the class sent,
// as a confusion table per ratio.
namespace reference_builder {

// `installedSet`: the folder the library reads the set from. One job per seed and row.
std::string accuracyTables(const std::filesystem::path& installedSet, int seeds);

} // namespace reference_builder
