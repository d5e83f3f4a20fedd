#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The analysis post's reading of the link, written from the packet format alone and
// sharing no code with the post's client: a 52-byte header ("ATP2", the sender's IPv4
// address, its host name, its post number, the command, the data size), then the data;
// command 1 carries a 274-byte extract announcement. Little-endian throughout.
namespace listener {

struct Announcement {
    int32_t freq = 0;
    int32_t band = 0;
    int16_t demod = 0;
    double time = 0;      // days since 30 December 1899, local time
    std::string fileName; // code page 1251, as sent
};

struct Packet {
    uint8_t ip[4] = {};
    std::string name; // code page 1251, as sent
    int32_t post = 0;
    int32_t cmd = 0;
    int32_t size = 0;
    // For command 1: the record, and what is wrong with the packet or its record (empty
    // when nothing is).
    Announcement announcement;
    std::vector<std::string> faults;
};

// Cuts the stream into packets as the bytes arrive in pieces of any size. A header that
// is not one ("ATP2" missing, a size outside 0..274) loses the framing for good: the
// reader stops and says why, and the connection is to be dropped.
class PacketReader {
public:
    static constexpr size_t kHeaderSize = 52;
    static constexpr int32_t kMaxData = 274;

    // The packets completed by these bytes.
    std::vector<Packet> feed(std::string_view bytes);
    bool broken() const { return !framingError_.empty(); }
    const std::string& framingError() const { return framingError_; }

private:
    std::string pending_;
    std::string framingError_;
};

} // namespace listener
