#include "tools/receiver_console/line_reader.h"

#include <array>
#include <cerrno>
#include <unistd.h>
#include <utility>

namespace console {

void LineReader::readAvailable() {
    std::array<char, 4096> buffer;
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n > 0) {
        pending_.append(buffer.data(), static_cast<size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        ended_ = true;
    }
}

std::optional<std::string> LineReader::nextLine() {
    const size_t end = pending_.find('\n');
    if (end == std::string::npos) {
        if (!ended_ || pending_.empty()) {
            return std::nullopt;
        }
        return std::exchange(pending_, {});
    }
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return line;
}

} // namespace console
