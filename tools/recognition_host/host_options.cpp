/*
 * Reads the recognition host's command line into HostOptions and decides which folder the
 * reference set is read from. parseOptions walks the arguments after the program name. Every
 * option except the two flags takes its value from the next argument, and numbers are
 * range-checked through readInteger. Parsing stops at the first error, with a message left in
 * `error`. usageText and referenceFolder do not depend on the parse.
 */
#include "tools/recognition_host/host_options.h"

#include "common/receiver_ranges.h"
#include "platform/core/text.h"

#include <string_view>

namespace recognition_host {

namespace {

// Parses decimal text and accepts it only within [low, high], both ends included; `value` is left
// untouched on any failure.
bool readInteger(std::string_view text, int32_t low, int32_t high, int32_t& value) {
    const auto parsed = platform::parseDecimalInt32(text);
    if (!parsed || *parsed < low || *parsed > high) {
        return false;
    }
    value = *parsed;
    return true;
}

} // namespace

// The alphabet file's name is spliced into the text, so the help names the same file that
// referenceFolder looks for.
std::string usageText() {
    return "usage: recognition_host [--freq HZ] [--jobs N] [--channels N] [--duration MS]\n"
           "                        [--class-mask MASK] [--options BITS] [--band HZ]\n"
           "                        [--min-level DB] [--scene FILE | --ifs FILE]\n"
           "                        [--references FOLDER]\n"
           "                        [--debug-window] [--screenshot FILE]\n"
           "The reference set is read from FOLDER, else from the current folder when it holds\n"
           "\"" +
           std::string(kAlphabetFile) +
           "\", else from the set installed beside the program\n"
           "(../reference_set of its folder).\n";
}

std::optional<HostOptions> parseOptions(std::span<char*> arguments, std::string& error) {
    HostOptions options;
    // Starts at 1 to skip the program name; a repeated option is read again and the later value
    // wins.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view name = arguments[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (name == "--debug-window") {
            options.debugWindow = true;
            continue;
        }
        // Every option past this point consumes the next argument, so a trailing value option,
        // such as a lone --jobs or --references, is reported instead of read past the end.
        if (i + 1 >= arguments.size()) {
            error = "option " + std::string(name) + " needs a value";
            return std::nullopt;
        }
        const std::string_view value = arguments[++i];
        int32_t number = 0;
        // Parses into the local `number` and copies it to `into` only on success, so a refused
        // value never lands in a field. The message names the option, the range and the text
        // given.
        const auto integer = [&](int32_t low, int32_t high, int32_t& into) {
            if (!readInteger(value, low, high, number)) {
                error = std::string(name) + " takes a whole number from " + std::to_string(low) +
                        " to " + std::to_string(high) + ", not \"" + std::string(value) + "\"";
                return false;
            }
            into = number;
            return true;
        };
        int32_t count = 0;
        bool ok = true;
        if (name == "--freq") {
            ok = integer(plrm1::kFrequencyRange.min, plrm1::kFrequencyRange.max,
                         options.frequencyHz);
        } else if (name == "--jobs") {
            // jobs and channels are int fields, so they go through the int32_t `count`. On a
            // refused value count stays 0, but the options are then dropped by the return below.
            ok = integer(1, 100000, count);
            options.jobs = count;
        } else if (name == "--channels") {
            ok = integer(1, 8, count);
            options.channels = count;
        } else if (name == "--duration") {
            ok = integer(250, 1999, options.durationMs);
        } else if (name == "--class-mask") {
            // Any 32-bit value is accepted as a mask, so only text that is not a whole number is
            // refused.
            ok = integer(INT32_MIN, INT32_MAX, options.classMask);
        } else if (name == "--options") {
            ok = integer(0, INT32_MAX, options.options);
        } else if (name == "--band") {
            ok = integer(1, 12000, options.bandHz);
        } else if (name == "--min-level") {
            ok = integer(-200, 200, options.minLevel);
        } else if (name == "--scene") {
            options.sceneFile = value;
        } else if (name == "--ifs") {
            options.ifsFile = value;
        } else if (name == "--references") {
            options.referenceFolder = value;
        } else if (name == "--screenshot") {
            // Saving the window needs the window, so --screenshot also turns on the debug window.
            options.screenshot = value;
            options.debugWindow = true;
        } else {
            error = "unknown option " + std::string(name);
            return std::nullopt;
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    // Checked after the loop, so the order of the two options does not matter.
    if (!options.sceneFile.empty() && !options.ifsFile.empty()) {
        error = "--scene and --ifs exclude each other";
        return std::nullopt;
    }
    return options;
}

std::filesystem::path referenceFolder(const HostOptions& options,
                                      const std::filesystem::path& current,
                                      const std::filesystem::path& programFolder) {
    if (!options.referenceFolder.empty()) {
        // operator/ drops `current` when the folder given is absolute, so "/srv/set" stays as
        // given while "sets/a" becomes current/sets/a.
        return std::filesystem::absolute(current / options.referenceFolder);
    }
    // lexically_normal folds the "..", so a program in program/bin looks in program/reference_set
    // without touching the disk.
    const std::filesystem::path installed =
        (programFolder / ".." / "reference_set").lexically_normal();
    // The current folder wins when it holds an alphabet of its own. It is also the fallback when
    // nothing is installed, even if it holds no alphabet.
    if (std::filesystem::exists(current / kAlphabetFile) ||
        !std::filesystem::exists(installed / kAlphabetFile)) {
        return current;
    }
    return installed;
}

} // namespace recognition_host
