// The reference-set builder: trains the recognition library's reference classes on the
// synthetic band, installs the committed set where the library reads it, and prints
// the held-out accuracy of a set.
#include "tools/reference_builder/accuracy_table.h"
#include "tools/reference_builder/outside_accuracy.h"
#include "tools/reference_builder/reference_set.h"
#include "tools/reference_builder/reference_set_builder.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// REFERENCE_SET_DIR is pasted into the string at compile time.
constexpr const char* kUsage =
    "usage: reference_builder generate FOLDER        the set's text, trained afresh\n"
    "       reference_builder install FROM TO        the set the library reads, from its text\n"
    "       reference_builder accuracy [FROM] [SEEDS] the confusion table at 10 to 40 dB and\n"
    "                                                 the held-out outside-made table\n"
    "FROM defaults to the committed set (" REFERENCE_SET_DIR "), SEEDS to 3.\n";

// An empty folder of its own under the system's temporary folder.
std::filesystem::path temporaryFolder() {
    // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a mutable string.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "reference_set.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    return pattern;
}

// Each command is chosen by its name and its exact argument count. Any other combination falls
// through to the usage text.
int run(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "generate" && argc == 3) {
        // Training works in a temporary folder that is removed before the set's text is written to
        // the folder given.
        const std::filesystem::path scratch = temporaryFolder();
        const auto files = reference_builder::buildReferenceSet(scratch);
        std::filesystem::remove_all(scratch);
        reference_builder::writeSet(files, argv[2]);
        return 0;
    }
    if (command == "install" && argc == 4) {
        reference_builder::installSet(argv[2], argv[3]);
        return 0;
    }
    if (command == "accuracy" && argc <= 4) {
        // With no FROM, the committed set is checked.
        const std::filesystem::path from = argc > 2 ? argv[2] : REFERENCE_SET_DIR;
        // atoi gives 0 for text that is not a number, so "abc" is caught by the check below along
        // with 0 and negatives.
        const int seeds = argc > 3 ? std::atoi(argv[3]) : 3;
        if (seeds < 1) {
            std::fprintf(stderr, "reference_builder: SEEDS must be 1 or more\n%s", kUsage);
            return 2;
        }
        // The set is installed into a temporary folder, so the check leaves FROM as it is.
        const std::filesystem::path installed = temporaryFolder();
        reference_builder::installSet(from, installed);
        const std::filesystem::path scratch = temporaryFolder();
        // The confusion tables come first, then the outside-made table.
        const std::string tables = reference_builder::accuracyTables(installed, seeds) +
                                   reference_builder::outsideAccuracyTable(installed, scratch);
        std::filesystem::remove_all(scratch);
        std::filesystem::remove_all(installed);
        std::fputs(tables.c_str(), stdout);
        return 0;
    }
    // Only --help prints to stdout and exits 0; every other misuse prints to stderr and exits 2.
    std::fputs(kUsage, command == "--help" ? stdout : stderr);
    return command == "--help" ? 0 : 2;
}

} // namespace

int main(int argc, char** argv) {
    // An exception from any command becomes a message on stderr and exit status 1, apart from the
    // 2 used for misuse.
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "reference_builder: %s\n", error.what());
        return 1;
    }
}
