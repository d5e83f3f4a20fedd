/*
 * Reads the library's log file whole as raw bytes, decodes it from code page 1251 to UTF-8, and
 * splits it into lines. logEntries drops header lines and strips the time stamp from each
 * remaining line. logHeaders counts only the header lines.
 */
#include "receiver_link/tests/log_reader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/core/cp1251.h"

namespace usbpellor::testing {

namespace {

std::vector<std::string> logLines(const std::filesystem::path& log) {
    std::ifstream in(log, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> lines;
    std::istringstream text(platform::cp1251ToUtf8(bytes));
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A header line is any line that begins with four dashes. Both public functions use this one test,
// so their results always split the same lines.
bool isHeader(const std::string& line) {
    return line.starts_with("----");
}

} // namespace

std::vector<std::string> logEntries(const std::filesystem::path& log) {
    std::vector<std::string> entries;
    for (const auto& line : logLines(log)) {
        if (!isHeader(line)) {
            // "hh:mm:ss.m text": the stamp ends at its first blank.
            entries.push_back(line.substr(line.find(' ') + 1));
        }
    }
    return entries;
}

size_t logHeaders(const std::filesystem::path& log) {
    const auto lines = logLines(log);
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), isHeader));
}

} // namespace usbpellor::testing
