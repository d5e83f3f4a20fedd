#pragma once

#include <filesystem>
#include <istream>
#include <string>
#include <vector>

// Reads the quoted includes of the tree and sets each against the layering table.
namespace layering {

struct QuotedInclude {
    int line;
    std::string path;
};

// Every `#include "..."` of a source text, by line number (from 1).
std::vector<QuotedInclude> quotedIncludes(std::istream& source);

// One line "file:line: X may not include Y (why)" for each arrow of the tree under
// `root` that the table refuses, in the order of the files' paths, and one for each
// folder of the tree that has a CMakeLists.txt but no layer.
std::vector<std::string> layeringFaults(const std::filesystem::path& root);

} // namespace layering
