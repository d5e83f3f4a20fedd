/*
 * Buffers raw input from fd_ and hands it out line by line. readAvailable does one read per call,
 * and nextLine removes the next line without its '\n'. The end of input or a failure sets ended_,
 * after which nextLine also returns a last line that had no line end. A read error, or a line that
 * grows too long, keeps the reason in fault_ and drops the buffer.
 */
#include "tools/receiver_console/line_reader.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace console {

void LineReader::readAvailable() {
    std::array<char, 4096> buffer;
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n > 0) {
        pending_.append(buffer.data(), static_cast<size_t>(n));
        const size_t lastLineStart = pending_.rfind('\n') + 1; // 0 without a line end
        // Only the unterminated tail is measured, so one read may hold many short lines.
        if (pending_.size() - lastLineStart > kLongestLine) {
            fail("a line longer than " + std::to_string(kLongestLine) +
                 " characters: this is no list of commands");
        }
    } else if (n == 0) {
        ended_ = true;
    } else if (errno != EINTR && errno != EAGAIN) {
        fail(std::strerror(errno));
    }
}

void LineReader::fail(std::string why) {
    fault_ = std::move(why);
    pending_.clear();
    ended_ = true;
}

std::optional<std::string> LineReader::nextLine() {
    const size_t end = pending_.find('\n');
    if (end == std::string::npos) {
        // Before the end, a partial line stays buffered until its '\n' arrives.
        if (!ended_ || pending_.empty()) {
            return std::nullopt;
        }
        return std::exchange(pending_, {});
    }
    // A trailing '\r' stays in the line; splitWords drops it.
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return line;
}

} // namespace console
