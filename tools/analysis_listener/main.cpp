// The analysis post's end of the link, for trying the post without one: accepts the
// posts' connections, checks every packet they send, prints each announced extract, and
// checks that the file is there and reads as a recording of about ten seconds.
#include "tools/analysis_listener/extract_check.h"
#include "tools/analysis_listener/packet_reader.h"

#include "platform/core/clock.h"
#include "platform/core/cp1251.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The text printed on stdout for --help, and on stderr after any command line that parseOptions
// refuses.
constexpr const char* kUsage =
    "usage: analysis_listener [--port N] [--count N]\n"
    "  --port N   the port the post connects to (default 2040; 0 takes a free one)\n"
    "  --count N  ends after N packets: exit status 0 when every one and its file\n"
    "             were sound, 1 otherwise\n"
    "Windows paths in announcements are found as the post finds them\n"
    "(SORVENTA_DRIVE_D and the like; the home folder by default); a name that is\n"
    "not on a drive or leaves its drive's folder, by its path or through a\n"
    "symbolic link, is refused. A peer's control bytes are printed escaped.\n";

// The count stays empty when --count is not given, and the server then serves until poll or
// accepting fails.
struct Options {
    int port = 2040;
    std::optional<long> count;
};

// Accepts only a whole decimal number within [lowest, highest]. "80x" fails because from_chars
// stops before the end, "-1" parses but falls below lowest, and a value too large for long fails
// with an error.
std::optional<long> number(std::string_view text, long lowest, long highest) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        return std::nullopt;
    }
    return value;
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // Each option must be followed by its value; an unknown word or an option with no value
        // after it refuses the whole command line.
        if ((option != "--port" && option != "--count") || i + 1 >= argc) {
            return std::nullopt;
        }
        // The port may be 0, which lets the system choose one; a count must be at least 1. Both
        // are capped at 65535, and an option given twice keeps its later value.
        const std::optional<long> value = number(argv[i + 1], option == "--port" ? 0 : 1, 65535);
        if (!value) {
            return std::nullopt;
        }
        if (option == "--port") {
            options.port = static_cast<int>(*value);
        } else {
            options.count = value;
        }
        ++i;
    }
    return options;
}

const char* demodName(int16_t demod) {
    static constexpr const char* kNames[] = {"AM", "CW", "USB", "LSB"};
    // Values 0 to 3 name the demodulation; any other value, negative ones included, shows as "?"
    // instead of indexing past the table.
    return demod >= 0 && demod <= 3 ? kNames[demod] : "?";
}

// Formats the announcement's date-time double, as converted by platform::fromDateTime, as
// "YYYY-MM-DD hh:mm:ss".
std::string timeText(double dateTime) {
    const platform::LocalTime t = platform::fromDateTime(dateTime);
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

// A peer's text as it may be printed: its control bytes escaped ("\x07"), so that a name
// can neither drive the terminal nor break the output into lines of its own.
std::string shown(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below 0x20, and 0x7f, become four characters: a bell, 0x07, becomes "\x07", and
        // escaped holds those four plus the terminator. Bytes from 0x80 up pass through unchanged.
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// A peer's code page 1251 text, shown.
std::string shown1251(const std::string& text) {
    return shown(platform::cp1251ToUtf8(text));
}

// Prints the packet and answers whether it and its file were sound.
bool report(const listener::Packet& packet) {
    std::printf("post %d \"%s\" %u.%u.%u.%u: ", packet.post, shown1251(packet.name).c_str(),
                packet.ip[0], packet.ip[1], packet.ip[2], packet.ip[3]);
    // Only a command 1 packet of the reader's full data size is printed as an announcement; any
    // other packet is shown by its command and size alone.
    if (packet.cmd == 1 && packet.size == listener::PacketReader::kMaxData) {
        const listener::Announcement& a = packet.announcement;
        std::printf("extract %d Hz, band %d Hz, %s, %s, %s\n", a.freq, a.band, demodName(a.demod),
                    timeText(a.time).c_str(), shown1251(a.fileName).c_str());
    } else {
        std::printf("command %d, %d bytes\n", packet.cmd, packet.size);
    }
    for (const std::string& fault : packet.faults) {
        std::printf("  bad packet: %s\n", fault.c_str());
    }
    bool sound = packet.faults.empty();
    // The file is checked whenever the packet carried a file name, even when the packet had
    // faults, and a failed check makes the packet unsound.
    if (!packet.announcement.fileName.empty()) {
        const listener::ExtractCheck check = listener::checkExtract(packet.announcement.fileName);
        std::printf("  %s: %s%s\n", shown(check.file.string()).c_str(), check.verdict.c_str(),
                    check.ok ? ": ok" : "");
        sound = sound && check.ok;
    }
    // Flushing after each packet keeps the output current when stdout is a pipe or a file, where
    // it would otherwise be buffered.
    std::fflush(stdout);
    return sound;
}

int listenOn(int port) {
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    // SO_REUSEADDR lets the listener bind again to a port whose earlier connections are still in
    // TIME_WAIT.
    setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // A failure of socket, bind or listen is reported with errno's text and returns -1, which main
    // turns into exit status 2.
    if (server < 0 || bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(server, SOMAXCONN) != 0) {
        std::fprintf(stderr, "analysis_listener: cannot listen on port %d: %s\n", port,
                     std::strerror(errno));
        return -1;
    }
    socklen_t size = sizeof address;
    // With --port 0 the system picks the port, so the port actually bound is read back and printed
    // for the posts to be pointed at.
    getsockname(server, reinterpret_cast<sockaddr*>(&address), &size);
    std::printf("listening on port %u\n", ntohs(address.sin_port));
    std::fflush(stdout);
    return server;
}

// One post's connection: its own reader, since each post frames its own stream.
struct Connection {
    int fd;
    listener::PacketReader reader;
};

// Every post is served at once: a post that connects and stays silent holds back no other.
class Server {
public:
    Server(int listening, std::optional<long> count) : listening_(listening), count_(count) {}

    // Serves until the count of packets is reached; false when accepting fails.
    bool run() {
        while (!countReached()) {
            // The poll set is rebuilt every round: entry 0 is the listening socket and entry i is
            // connections_[i - 1].
            std::vector<pollfd> wanted{{listening_, POLLIN, 0}};
            for (const Connection& connection : connections_) {
                wanted.push_back({connection.fd, POLLIN, 0});
            }
            // Waits with no timeout; a signal that interrupts poll just starts the round again.
            if (poll(wanted.data(), wanted.size(), -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                std::fprintf(stderr, "analysis_listener: poll: %s\n", std::strerror(errno));
                return false;
            }
            // Connections first, from the last, so that dropping one moves none still to read.
            for (size_t i = wanted.size() - 1; i > 0 && !countReached(); --i) {
                // Any event counts here, so a hang-up or an error also leads to a read, and that
                // read's end or failure drops the connection.
                if (wanted[i].revents != 0 && !readFrom(connections_[i - 1])) {
                    drop(i - 1);
                }
            }
            // New posts are accepted after the existing ones have been read, and a new connection
            // joins the poll set in the next round.
            if ((wanted[0].revents & POLLIN) != 0 && !countReached() && !accept()) {
                return false;
            }
        }
        return true;
    }

    bool allSound() const { return allSound_; }

    ~Server() {
        for (const Connection& connection : connections_) {
            close(connection.fd);
        }
    }

private:
    // Without a count this is never true, so run then ends only on a failure.
    bool countReached() const { return count_ && packets_ >= *count_; }

    bool accept() {
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        const int fd = accept4(listening_, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
        if (fd < 0) {
            // An interrupted call, or a peer that gave up before it was accepted, is not a failure
            // of the listener, so serving goes on.
            if (errno == EINTR || errno == ECONNABORTED) {
                return true;
            }
            std::fprintf(stderr, "analysis_listener: accept: %s\n", std::strerror(errno));
            return false;
        }
        char peerText[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &peer.sin_addr, peerText, sizeof peerText);
        std::printf("connected: %s:%u\n", peerText, ntohs(peer.sin_port));
        std::fflush(stdout);
        connections_.push_back({fd, {}});
        return true;
    }

    // False when the connection has ended or lost its framing.
    bool readFrom(Connection& connection) {
        char buffer[4096];
        // Reads at most 4096 bytes a round; any bytes still waiting keep the descriptor readable
        // for the next poll.
        const ssize_t got = read(connection.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            return true;
        }
        // Zero means the post closed its end, and a negative result other than EINTR is a read
        // error; either one ends the connection.
        if (got <= 0) {
            return false;
        }
        for (const listener::Packet& packet :
             connection.reader.feed({buffer, static_cast<size_t>(got)})) {
            // report is called before allSound_ is tested, so every packet is still printed after
            // an earlier one has failed.
            allSound_ = report(packet) && allSound_;
            ++packets_;
        }
        // Packets completed before the framing broke have already been reported above; a broken
        // reader also makes the whole run unsound.
        if (connection.reader.broken()) {
            std::printf("framing error: %s; the connection is dropped\n",
                        connection.reader.framingError().c_str());
            allSound_ = false;
            return false;
        }
        return true;
    }

    void drop(size_t index) {
        // The descriptor is closed before its entry is erased, since the vector holds the only
        // copy of it.
        close(connections_[index].fd);
        connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
        std::printf("disconnected\n");
        std::fflush(stdout);
    }

    // Owned by main, which closes it; the destructor closes only the posts' connections.
    const int listening_;
    const std::optional<long> count_;
    std::vector<Connection> connections_;
    // Counts every reported packet across all connections, and can pass the count when one read
    // completes several packets.
    long packets_ = 0;
    bool allSound_ = true;
};

} // namespace

int main(int argc, char** argv) {
    // --help is recognised only as the sole argument; anywhere else it is an unknown option.
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const int server = listenOn(options->port);
    if (server < 0) {
        return 2;
    }
    Server serving(server, options->count);
    const bool served = serving.run();
    close(server);
    // Exit status 2 means the listener itself failed; 0 or 1 tells whether every packet and its
    // file were sound.
    if (!served) {
        return 2;
    }
    return serving.allSound() ? 0 : 1;
}
