/*
 * Turns a byte stream into packets. feed appends each piece to a pending buffer and walks it
 * header by header. For each complete packet it reads the 52-byte header, and when the command is
 * 1 with 274 data bytes it also reads the record through readAnnouncement. Faults in one packet
 * are kept in that packet and the stream goes on. A header with the wrong id or an impossible size
 * sets the framing error, after which feed returns nothing. Consumed bytes are erased once per
 * call, so an incomplete packet waits in the buffer for the next piece.
 */
#include "tools/analysis_listener/packet_reader.h"

#include "common/receiver_ranges.h"

#include <cmath>
#include <cstring>

namespace listener {

namespace {

// Puts four bytes together little-endian, lowest first: the bytes 40 42 0F 00 (hex) give
// 0x000F4240, that is 1000000. The caller must have at + 4 bytes in range, as nothing is checked
// here.
int32_t int32At(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    }
    return static_cast<int32_t>(value);
}

// A zero-terminated text in a fixed field whose rest is zeros; empty when the field has
// no terminator, which `fault` then says.
std::string fixedText(std::string_view field, const char* what, std::vector<std::string>& faults) {
    const size_t end = field.find('\0');
    if (end == std::string_view::npos) {
        faults.push_back(std::string(what) + " has no terminating zero");
        return {};
    }
    // A text that ends early is still returned, with the fault noted: "d:\x.ifs", a zero and
    // "junk" yields "d:\x.ifs".
    if (field.find_first_not_of('\0', end) != std::string_view::npos) {
        faults.push_back(std::string(what) + " has bytes after its end");
    }
    return std::string(field.substr(0, end));
}

// Offsets are fixed (freq 0, band 4, demod 8, time 10, file name 18..273), so the caller must pass
// exactly 274 bytes. Every check runs, so one record can collect several faults, in this order.
void readAnnouncement(std::string_view data, Packet& packet) {
    Announcement& a = packet.announcement;
    a.freq = int32At(data, 0);
    a.band = int32At(data, 4);
    a.demod =
        static_cast<int16_t>(static_cast<uint8_t>(data[8]) | (static_cast<uint8_t>(data[9]) << 8));
    uint64_t timeBits = 0;
    for (size_t i = 0; i < 8; ++i) {
        timeBits |= static_cast<uint64_t>(static_cast<uint8_t>(data[10 + i])) << (8 * i);
    }
    std::memcpy(&a.time, &timeBits, sizeof a.time);
    a.fileName = fixedText(data.substr(18, 256), "the file name", packet.faults);
    if (!plrm1::kFrequencyRange.contains(a.freq)) {
        packet.faults.push_back("frequency " + std::to_string(a.freq) + " Hz out of 1..30 MHz");
    }
    if (a.demod < 0 || a.demod > 3) {
        packet.faults.push_back("demodulation " + std::to_string(a.demod) + " unknown");
    }
    if (!std::isfinite(a.time) || a.time <= 0) {
        packet.faults.push_back("no time");
    }
    if (a.fileName.empty()) {
        packet.faults.push_back("no file name");
    }
}

} // namespace

std::vector<Packet> PacketReader::feed(std::string_view bytes) {
    std::vector<Packet> packets;
    if (broken()) {
        return packets;
    }
    pending_.append(bytes);
    // header and data below are views into pending_, so pending_ is changed only before the loop
    // and after it; erasing inside it would move the bytes under them.
    size_t at = 0;
    while (pending_.size() - at >= kHeaderSize) {
        const std::string_view header(pending_.data() + at, kHeaderSize);
        // The size is checked before any wait for the data, so a wild size breaks the reader at
        // once instead of leaving it waiting for bytes that never fit.
        const int32_t size = int32At(header, 48);
        if (header.substr(0, 4) != "ATP2") {
            framingError_ = "no \"ATP2\" where a packet starts";
        } else if (size < 0 || size > kMaxData) {
            framingError_ = "data size " + std::to_string(size) + " outside 0..274";
        }
        // On a bad header, packets already cut in this call are still returned, and only the bytes
        // before that header are erased.
        if (broken()) {
            break;
        }
        // A good header whose data has not all arrived stops the loop without error, to be taken
        // up by the next feed; a 274-byte size needs 326 bytes from at.
        if (pending_.size() - at < kHeaderSize + static_cast<size_t>(size)) {
            break;
        }
        Packet packet;
        std::memcpy(packet.ip, header.data() + 4, 4);
        packet.name = fixedText(header.substr(8, 32), "the host name", packet.faults);
        packet.post = int32At(header, 40);
        packet.cmd = int32At(header, 44);
        packet.size = size;
        const std::string_view data(pending_.data() + at + kHeaderSize, static_cast<size_t>(size));
        // Any other command or size still becomes a packet with a fault, and its bytes are skipped
        // by its size, so the framing holds.
        if (packet.cmd == 1 && size == kMaxData) {
            readAnnouncement(data, packet);
        } else {
            packet.faults.push_back("command " + std::to_string(packet.cmd) + " with " +
                                    std::to_string(size) + " bytes is no announcement");
        }
        packets.push_back(std::move(packet));
        at += kHeaderSize + static_cast<size_t>(size);
    }
    pending_.erase(0, at);
    return packets;
}

} // namespace listener
