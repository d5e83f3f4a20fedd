#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Messages of the receiver socket protocol (driver/PROTOCOL.md): an 8-byte header,
// then the payload. Shared by the driver's provider, the simulator and the scripted
// receivers of the tests.
namespace plndev {

inline constexpr uint32_t kProtocolVersion = 1;
inline constexpr uint32_t kFrameSize = 64;
inline constexpr uint32_t kBlockSize = 4096;
inline constexpr uint32_t kMaxPayload = 4160;
inline constexpr size_t kHeaderSize = 8;
inline constexpr uint32_t kReceiverIdentity = 804;

using Frame = std::array<uint8_t, kFrameSize>;
using Block = std::array<uint8_t, kBlockSize>;

enum class Kind : uint16_t {
    Hello = 1,
    Command = 2,
    Reply = 3,
    Data = 4,
    DataRead = 5,
    Ack = 6,
};

struct Message {
    Kind kind = Kind::Hello;
    std::vector<uint8_t> payload;
};

// The payload size a kind must have.
uint32_t payloadSizeOf(Kind kind);

std::vector<uint8_t> encode(const Message& message);
Message hello(uint32_t identity);
Message frameMessage(Kind kind, std::span<const uint8_t> frame);
Message dataRead(uint32_t count);
Message ack();

// Reads one little-endian 32-bit value at offset (the payload must hold it).
uint32_t readU32(std::span<const uint8_t> bytes, size_t offset);

// Takes whole messages from the front of a byte stream.
class MessageReader {
public:
    void feed(std::span<const uint8_t> bytes);
    // The next whole message; nothing while it is incomplete. A malformed header
    // makes broken() true for good.
    std::optional<Message> next();
    bool broken() const { return broken_; }
    // Bytes of a message that has not arrived whole yet.
    size_t pending() const { return buffer_.size() - offset_; }

private:
    std::vector<uint8_t> buffer_;
    size_t offset_ = 0;
    bool broken_ = false;
};

} // namespace plndev
