#include "tools/analysis_listener/extract_check.h"

#include "platform/core/cp1251.h"
#include "platform/core/paths.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

namespace listener {

namespace {

// The recording header: "IFSR", the sample count, the rate as a float, the words 4 and
// 215, the start as a date-time double, the frequency, a reserved word; then four bytes
// a sample. Read here field by field rather than through the post's own record.
constexpr size_t kHeaderSize = 32;
constexpr double kShortestSeconds = 9.9;
constexpr double kLongestSeconds = 10.1;

template <typename T>
T fieldAt(const char* header, size_t at) {
    T value;
    std::memcpy(&value, header + at, sizeof value);
    return value;
}

} // namespace

ExtractCheck checkExtract(const std::string& fileName) {
    ExtractCheck check;
    const std::string name = platform::cp1251ToUtf8(fileName);
    // A peer's name must not lead the listener to files outside the post's drive.
    const std::optional<std::filesystem::path> inside = platform::pathInsideDrive(name);
    if (!inside) {
        check.file = name;
        check.verdict = "refused: not a name inside a drive's folder";
        return check;
    }
    check.file = *inside;
    std::error_code error;
    const uintmax_t length = std::filesystem::file_size(check.file, error);
    if (error) {
        check.verdict = "missing (" + error.message() + ")";
        return check;
    }
    char header[kHeaderSize];
    std::ifstream in(check.file, std::ios::binary);
    if (!in.read(header, kHeaderSize)) {
        check.verdict = "shorter than a recording's header";
        return check;
    }
    const int32_t samples = fieldAt<int32_t>(header, 4);
    const float rate = fieldAt<float>(header, 8);
    if (std::memcmp(header, "IFSR", 4) != 0 || fieldAt<uint16_t>(header, 12) != 4 ||
        fieldAt<uint16_t>(header, 14) != 215 || !(rate > 0) || samples < 0) {
        check.verdict = "no recording header";
        return check;
    }
    if (length != kHeaderSize + 4 * static_cast<uintmax_t>(samples)) {
        check.verdict = "header counts " + std::to_string(samples) + " samples, the file holds " +
                        std::to_string((length - kHeaderSize) / 4.0);
        return check;
    }
    const double seconds = samples / static_cast<double>(rate);
    char text[128];
    std::snprintf(text, sizeof text, "%d samples at %.3f Hz, %.3f s, %d Hz", samples, rate, seconds,
                  fieldAt<int32_t>(header, 24));
    check.verdict = text;
    check.ok = seconds >= kShortestSeconds && seconds <= kLongestSeconds;
    if (!check.ok) {
        check.verdict += ": not about ten seconds";
    }
    return check;
}

} // namespace listener
