/*
 * Sends one line, ended by a newline, to the control socket in the given folder and returns all
 * the text the simulator writes back before it closes. A failed connect, send or read gives
 * nothing, with the reason in error.
 */
#include "driver/sim/control_client.h"

#include <array>
#include <cerrno>
#include <sys/socket.h>

#include "driver/sim/device_folder.h"
#include "driver/sim/unix_socket.h"

namespace plnsim {

std::optional<std::string> sendControlCommand(const std::string& folder, std::string_view line,
                                              std::string& error) {
    const std::string path = controlSocketPath(folder);
    const platform::FileDescriptor fd = connectTo(path);
    if (!fd.isOpen()) {
        error = "no simulator answers at " + path;
        return std::nullopt;
    }
    const std::string request = std::string(line) + "\n";
    if (!sendAll(fd.get(),
                 std::span(reinterpret_cast<const uint8_t*>(request.data()), request.size()))) {
        error = "the simulator closed the control connection";
        return std::nullopt;
    }
    std::string answer;
    std::array<char, 4096> buffer;
    // recv is repeated when a signal interrupts it; only the simulator closing the connection ends
    // the answer.
    for (;;) {
        const ssize_t n = ::recv(fd.get(), buffer.data(), buffer.size(), 0);
        if (n > 0) {
            answer.append(buffer.data(), static_cast<size_t>(n));
        } else if (n == 0) {
            return answer;
        } else if (errno != EINTR) {
            error = "reading the answer failed";
            return std::nullopt;
        }
    }
}

} // namespace plnsim
