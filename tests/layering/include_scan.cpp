/*
 * Finds every quoted include in the tree's source files and turns each one the layering table
 * refuses into a fault line, along with a line for each build folder the table does not name.
 * layeringFaults first collects the folder faults from foldersInNoLayer. It then walks the sorted
 * file list from sourcesUnder and scans each file with quotedIncludes. Only includes whose first
 * folder is a layer's top folder are passed to refusal.
 */
#include "tests/layering/include_scan.h"

#include "tests/layering/layer_table.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace layering {
namespace {

// The extension must match exactly, so case matters: "a.H", or a file with no extension, is not
// scanned. The set is built once, on the first call.
bool isSource(const std::filesystem::path& path) {
    static const std::set<std::string> extensions{".h", ".hpp", ".c", ".cc", ".cpp", ".inc"};
    return extensions.count(path.extension().string()) != 0;
}

// The sources under the layers' top folders, by their path from the root. Hidden folders
// (a build's caches, version control) hold none of ours.
std::vector<std::string> sourcesUnder(const std::filesystem::path& root) {
    std::vector<std::string> files;
    for (const std::string_view top : topFolders()) {
        const std::filesystem::path folder = root / top;
        if (!std::filesystem::is_directory(folder)) {
            continue;
        }
        for (auto entry = std::filesystem::recursive_directory_iterator(folder);
             entry != std::filesystem::recursive_directory_iterator(); ++entry) {
            // A hidden folder is not a regular file, so it is never listed itself. Disabling the
            // pending recursion skips everything beneath it while the walk goes on with its
            // siblings.
            if (entry->is_directory() && entry->path().filename().string().starts_with(".")) {
                entry.disable_recursion_pending();
            } else if (entry->is_regular_file() && isSource(entry->path())) {
                // Paths are kept relative to root with '/' separators, as in
                // "receiver_link/ring.cpp", the form that refusal and the fault lines use.
                files.push_back(entry->path().lexically_relative(root).generic_string());
            }
        }
    }
    // The directory walk has no set order, so sorting is what makes the faults come out in path
    // order.
    std::sort(files.begin(), files.end());
    return files;
}

// A folder at the top of the tree that CMake builds must be a layer of the table.
std::vector<std::string> foldersInNoLayer(const std::filesystem::path& root) {
    std::vector<std::string> faults;
    const auto& tops = topFolders();
    // Only the root's direct entries are looked at, so a CMakeLists.txt deeper inside a layer does
    // not count here.
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && std::filesystem::exists(entry.path() / "CMakeLists.txt") &&
            std::find(tops.begin(), tops.end(), name) == tops.end()) {
            faults.push_back(name + "/CMakeLists.txt:1: " + name +
                             " is in no layer of the layering table");
        }
    }
    // Sorted for the same reason as the file list, so the result does not depend on the directory
    // order.
    std::sort(faults.begin(), faults.end());
    return faults;
}

} // namespace

std::vector<QuotedInclude> quotedIncludes(std::istream& source) {
    std::vector<QuotedInclude> includes;
    std::string text;
    // Line numbers start at 1 and count every line read, including the ones that are skipped.
    for (int line = 1; std::getline(source, text); ++line) {
        // For example, in "  #  include   \"c/d.h\"" the '#' is at 2, "include" starts at 5, the
        // quote is at 15 and the closing quote at 21, which yields "c/d.h".
        size_t at = text.find_first_not_of(" \t");
        if (at == std::string::npos || text[at] != '#') {
            continue;
        }
        at = text.find_first_not_of(" \t", at + 1);
        if (at == std::string::npos || text.compare(at, 7, "include") != 0) {
            continue;
        }
        at = text.find_first_not_of(" \t", at + 7);
        if (at == std::string::npos || text[at] != '"') {
            continue;
        }
        // A line with no closing quote yields nothing.
        const size_t end = text.find('"', at + 1);
        if (end != std::string::npos) {
            includes.push_back({line, text.substr(at + 1, end - at - 1)});
        }
    }
    return includes;
}

std::vector<std::string> layeringFaults(const std::filesystem::path& root) {
    // Folder faults come first, then the file faults in path order.
    std::vector<std::string> faults = foldersInNoLayer(root);
    for (const std::string& file : sourcesUnder(root)) {
        // A file that cannot be opened reads as empty and adds no faults.
        std::ifstream source(root / file);
        for (const QuotedInclude& include : quotedIncludes(source)) {
            // Includes such as "gtest/gtest.h" or "local.h", whose first folder is not a layer's
            // top folder, are not arrows between layers.
            if (!isProjectPath(include.path)) {
                continue;
            }
            if (const std::string why = refusal(file, include.path); !why.empty()) {
                faults.push_back(file + ":" + std::to_string(include.line) + ": " + why);
            }
        }
    }
    return faults;
}

} // namespace layering
