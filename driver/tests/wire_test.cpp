/*
 * Tests the wire format. encode writes a header of kHeaderSize bytes followed by a payload whose
 * size the kind fixes. MessageReader accepts bytes in any chunks and hands back whole messages
 * through next, holding partial ones as pending. Once it meets a malformed header it refuses
 * everything that follows. The samples cover hello, command, reply, data and data-read messages,
 * and the stream is fed in steps of 1, 5, 8 and 100 bytes and whole.
 */
#include <gtest/gtest.h>
#include <numeric>

#include "driver/wire.h"

namespace plndev {

namespace {

std::vector<Message> sampleMessages() {
    Frame command{};
    // iota fills counting bytes (1, 2, 3 and on), so a byte that is moved or lost shows in the
    // comparison.
    std::iota(command.begin(), command.end(), uint8_t{1});
    Block block{};
    std::iota(block.begin(), block.end(), uint8_t{7});
    return {hello(803), frameMessage(Kind::Command, command), frameMessage(Kind::Reply, command),
            frameMessage(Kind::Data, block), dataRead(3)};
}

// Encodes a message of the given kind and length and keeps only its header, then writes the
// reserved field into bytes 6 and 7, low byte first.
std::vector<uint8_t> header(uint32_t length, uint16_t kind, uint16_t reserved = 0) {
    Message m{static_cast<Kind>(kind), std::vector<uint8_t>(length)};
    auto bytes = encode(m);
    bytes.resize(kHeaderSize);
    bytes[6] = static_cast<uint8_t>(reserved);
    bytes[7] = static_cast<uint8_t>(reserved >> 8);
    return bytes;
}

} // namespace

TEST(Wire, EveryKindRoundTripsWhateverTheStreamIsCutInto) {
    std::vector<uint8_t> stream;
    for (const auto& m : sampleMessages()) {
        const auto bytes = encode(m);
        EXPECT_EQ(bytes.size(), kHeaderSize + payloadSizeOf(m.kind));
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    // A step of 1 forces every header and payload to be assembled across feeds; the last step
    // feeds the whole stream at once.
    for (size_t step : {size_t{1}, size_t{5}, size_t{8}, size_t{100}, stream.size()}) {
        MessageReader reader;
        std::vector<Message> got;
        for (size_t at = 0; at < stream.size(); at += step) {
            reader.feed(std::span(stream).subspan(at, std::min(step, stream.size() - at)));
            // One feed can complete several messages, so next is drained until it returns nothing.
            while (auto m = reader.next()) {
                got.push_back(std::move(*m));
            }
        }
        const auto expected = sampleMessages();
        ASSERT_EQ(got.size(), expected.size()) << "step " << step;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, expected[i].kind) << "step " << step;
            EXPECT_EQ(got[i].payload, expected[i].payload) << "step " << step;
        }
        // After the last message no bytes are left over and the reader is not broken.
        EXPECT_EQ(reader.pending(), 0u);
        EXPECT_FALSE(reader.broken());
    }
}

TEST(Wire, HelloAndDataReadCarryTheirValues) {
    const Message h = hello(804);
    EXPECT_EQ(readU32(h.payload, 0), kProtocolVersion);
    EXPECT_EQ(readU32(h.payload, 4), 804u);
    EXPECT_EQ(readU32(dataRead(0x01020304).payload, 0), 0x01020304u);
    // A short frame is padded with zeros to the kind's size.
    const std::array<uint8_t, 3> bytes{2, 'Z', 3};
    const Message frame = frameMessage(Kind::Command, bytes);
    ASSERT_EQ(frame.payload.size(), kFrameSize);
    // payload[2] is the last given byte and payload[3] the first byte of padding.
    EXPECT_EQ(frame.payload[2], 3);
    EXPECT_EQ(frame.payload[3], 0);
}

TEST(Wire, AMalformedHeaderBreaksTheStreamForGood) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"kind 0", header(8, 0)},
        {"kind 6", header(8, 6)},
        {"reply of 63 bytes", header(63, 3)},
        {"data longer than any message", header(kMaxPayload + 1, 4)},
        {"reserved bits", header(64, 2, 0x100)},
    };
    // Each case gets a fresh reader, since a broken one stays broken.
    for (const auto& c : cases) {
        MessageReader reader;
        reader.feed(c.bytes);
        EXPECT_FALSE(reader.next()) << c.what;
        EXPECT_TRUE(reader.broken()) << c.what;
        // Nothing after the break is trusted, not even a good message.
        reader.feed(encode(dataRead(1)));
        EXPECT_FALSE(reader.next()) << c.what;
    }
}

TEST(Wire, AnIncompleteMessageWaitsForTheRest) {
    const auto bytes = encode(frameMessage(Kind::Reply, Frame{}));
    MessageReader reader;
    // The header plus ten payload bytes is not enough for a reply, so next returns nothing while
    // pending counts all the bytes held.
    reader.feed(std::span(bytes).first(kHeaderSize + 10));
    EXPECT_FALSE(reader.next());
    EXPECT_FALSE(reader.broken());
    EXPECT_EQ(reader.pending(), kHeaderSize + 10);
    // The rest of the same encoding completes the message.
    reader.feed(std::span(bytes).subspan(kHeaderSize + 10));
    const auto m = reader.next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->kind, Kind::Reply);
}

} // namespace plndev
