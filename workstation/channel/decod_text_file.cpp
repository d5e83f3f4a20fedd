/*
 * Opens a decoder text file for appending and writes each record's characters straight to it by
 * file descriptor.
 */
#include "workstation/channel/decod_text_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace workstation {

bool DecodTextFile::open(const std::filesystem::path& path) {
    close();
    // O_CLOEXEC keeps the descriptor out of any child process the program starts.
    file_.reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    return file_.isOpen();
}

void DecodTextFile::append(const TDecodData& data) {
    if (!file_.isOpen() || data.Count <= 0) {
        return;
    }
    const auto count = static_cast<size_t>(std::min<int32_t>(data.Count, sizeof(data.Data)));
    ssize_t written = 0;
    // Only a write interrupted by a signal is retried; any other failure ends the append.
    do {
        written = ::write(file_.get(), data.Data, count);
    } while (written < 0 && errno == EINTR);
}

} // namespace workstation
