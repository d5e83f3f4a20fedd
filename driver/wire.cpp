/*
 * Builds and parses the receiver socket messages. encode puts a little-endian 32-bit payload
 * length, the 16-bit kind and two zero bytes before the payload. The builders fill payloads of
 * exactly the size payloadSizeOf gives for their kind. MessageReader collects received bytes with
 * feed and hands out whole messages with next, which checks each header against the same sizes.
 */
#include "driver/wire.h"

#include <cstring>

namespace plndev {

namespace {

// Least significant byte first: 0x01020304 appends 04 03 02 01.
void putU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

bool knownKind(uint16_t kind) {
    return kind >= static_cast<uint16_t>(Kind::Hello) && kind <= static_cast<uint16_t>(Kind::Ack);
}

} // namespace

uint32_t payloadSizeOf(Kind kind) {
    switch (kind) {
    case Kind::Hello:
        return 8;
    case Kind::Command:
    case Kind::Reply:
        return kFrameSize;
    case Kind::Data:
        return kBlockSize;
    case Kind::DataRead:
        return 4;
    case Kind::Ack:
        return 0;
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

std::vector<uint8_t> encode(const Message& message) {
    std::vector<uint8_t> out;
    out.reserve(kHeaderSize + message.payload.size());
    putU32(out, static_cast<uint32_t>(message.payload.size()));
    const auto kind = static_cast<uint16_t>(message.kind);
    out.push_back(static_cast<uint8_t>(kind));
    out.push_back(static_cast<uint8_t>(kind >> 8));
    // Two reserved bytes, which next requires to be zero; ack() thus encodes as 00 00 00 00 06 00
    // 00 00.
    out.push_back(0);
    out.push_back(0);
    out.insert(out.end(), message.payload.begin(), message.payload.end());
    return out;
}

Message hello(uint32_t identity) {
    Message m{Kind::Hello, {}};
    putU32(m.payload, kProtocolVersion);
    putU32(m.payload, identity);
    return m;
}

Message frameMessage(Kind kind, std::span<const uint8_t> frame) {
    // The payload is zero-filled to the kind's size and the frame copied in, cut short if longer:
    // a 10-byte frame as a Command gives 64 bytes, the last 54 of them zero.
    Message m{kind, std::vector<uint8_t>(payloadSizeOf(kind), 0)};
    std::memcpy(m.payload.data(), frame.data(), std::min<size_t>(frame.size(), m.payload.size()));
    return m;
}

Message dataRead(uint32_t count) {
    Message m{Kind::DataRead, {}};
    putU32(m.payload, count);
    return m;
}

Message ack() {
    return Message{Kind::Ack, {}};
}

uint32_t readU32(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

void MessageReader::feed(std::span<const uint8_t> bytes) {
    // Once every byte is consumed, the buffer is emptied before appending, so it does not keep
    // growing while whole messages are taken.
    if (offset_ > 0 && offset_ == buffer_.size()) {
        buffer_.clear();
        offset_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<Message> MessageReader::next() {
    // broken_ stays set, so after one bad header no further message is ever returned.
    if (broken_ || pending() < kHeaderSize) {
        return std::nullopt;
    }
    const std::span<const uint8_t> head(buffer_.data() + offset_, kHeaderSize);
    const uint32_t length = readU32(head, 0);
    const uint16_t kind = static_cast<uint16_t>(head[4] | head[5] << 8);
    // The header is judged as soon as its 8 bytes are there, before the payload arrives. The ||
    // order lets payloadSizeOf see only a known kind, and a Data header must give exactly 4096.
    if (!knownKind(kind) || length > kMaxPayload ||
        length != payloadSizeOf(static_cast<Kind>(kind)) || head[6] != 0 || head[7] != 0) {
        broken_ = true;
        return std::nullopt;
    }
    if (pending() < kHeaderSize + length) {
        return std::nullopt;
    }
    Message m{static_cast<Kind>(kind), {}};
    const auto* start = buffer_.data() + offset_ + kHeaderSize;
    m.payload.assign(start, start + length);
    offset_ += kHeaderSize + length;
    // Consumed bytes are dropped from the front only past 64 KiB, so the erase is rare: with Data
    // messages of 4104 bytes, the 16th moves the offset to 65664 and triggers it.
    if (offset_ > 65536) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(offset_));
        offset_ = 0;
    }
    return m;
}

} // namespace plndev
