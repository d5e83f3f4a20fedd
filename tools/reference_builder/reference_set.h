#pragma once

#include "tools/reference_builder/class_training.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The reference set as it is committed: the alphabet file and the parameter file as the
// library reads them (code page 1251, CRLF), and each class's model and reference
// spectrum as text, a value a line, from which `installSet` writes the binary files.
namespace reference_builder {

// File path inside the set (UTF-8) → its bytes.
using SetFiles = std::map<std::string, std::string>;

SetFiles setText(const std::vector<TrainedClass>& classes, const TrainedClass& sideband);
void writeSet(const SetFiles& files, const std::filesystem::path& folder);
// Writes the set the library reads into `to` from its text form in `from`; throws with a
// readable message when a text file is malformed.
void installSet(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace reference_builder
