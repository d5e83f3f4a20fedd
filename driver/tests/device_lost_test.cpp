/*
 * Tests how the driver treats a receiver that goes away. An unplug or disconnect sets the lost
 * event once and fails pending reply and data reads with device-not-connected, leaving their
 * buffers untouched. Later calls are then refused at issue, and a receiver plugged in again can be
 * opened afresh. Frames the receiver sent before it vanished still complete a waiting read. A
 * parameterised suite sends malformed or out-of-place streams through sendRaw and expects each to
 * count as a lost receiver, with the driver closing its end of the socket.
 */
#include "driver/tests/driver_fixture.h"

using namespace platform;

namespace plndev {

TEST_F(DriverTest, AnUnpluggedReceiverIsLostUntilPluggedAgain) {
    const Handle device = openAttached();
    ASSERT_TRUE(rx->reply(announcementText(0)));
    // nextReply takes the announcement off the queue, so the reply read issued next stays pending
    // until the unplug.
    nextReply(device);
    Call& reply = readReply(device);
    Call& data = readData(device);

    rx->unplug();
    ASSERT_TRUE(signalled(lost));
    // Both reads were pending at the unplug. Each must complete as failed rather than hang, and
    // the 0xEE fill shows that no partial frame was copied in.
    for (Call* call : {&reply, &data}) {
        ASSERT_TRUE(call->waitDone());
        EXPECT_EQ(call->overlapped.status, kStatusFailed);
        EXPECT_EQ(call->failure(), kErrorDeviceNotConnected);
        EXPECT_TRUE(call->untouched());
    }
    EXPECT_FALSE(isSet(replyReady));
    EXPECT_FALSE(isSet(dataReady));

    // Lost is set once: later calls are refused without another signal.
    resetEvent(lost);
    // Each of these is refused at issue: the call returns false with the error held in
    // call->error, instead of pending and failing later.
    for (Call* call : {&readReply(device), &write(device, "Y0"), &attach(device, events)}) {
        EXPECT_FALSE(call->returned);
        EXPECT_EQ(call->error, kErrorDeviceNotConnected);
    }
    EXPECT_FALSE(isSet(lost));

    closeHandle(device);
    // Once the last handle is closed, a receiver that is still unplugged cannot be opened and
    // reports file-not-found, as an absent device does.
    EXPECT_EQ(open(0), kInvalidHandleValue);
    EXPECT_EQ(lastError(), kErrorFileNotFound);

    rx->plug();
    const Handle again = openAttached();
    ASSERT_TRUE(rx->reply("T7x"));
    EXPECT_EQ(frameText(nextReply(again)), "T7x");
    // Lost was reset above, and the new connection must not set it again.
    EXPECT_FALSE(isSet(lost));
}

TEST_F(DriverTest, WhatTheReceiverSentBeforeItVanishedStillArrives) {
    const Handle device = openAttached();
    Call& read = readReply(device);
    ASSERT_TRUE(rx->reply("T3x"));
    // The disconnect follows the reply at once, so the read succeeds only if the driver delivers
    // what it had received before it saw the socket close.
    rx->disconnect();
    ASSERT_TRUE(signalled(lost));
    ASSERT_TRUE(read.waitDone());
    EXPECT_TRUE(read.succeeded());
    EXPECT_EQ(frameText(read.frame()), "T3x");
}

struct BrokenStream {
    const char* name;
    std::vector<uint8_t> bytes;
};

// Builds a bare header with no payload, little-endian: a 32-bit length, a 16-bit kind and a 16-bit
// reserved field. For example, header(64, 9) gives 40 00 00 00 09 00 00 00.
std::vector<uint8_t> header(uint32_t length, uint16_t kind, uint16_t reserved = 0) {
    return {static_cast<uint8_t>(length),       static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24),
            static_cast<uint8_t>(kind),         static_cast<uint8_t>(kind >> 8),
            static_cast<uint8_t>(reserved),     static_cast<uint8_t>(reserved >> 8)};
}

std::vector<uint8_t> halfAReply() {
    auto bytes = encode(frameMessage(Kind::Reply, textFrame("T1x")));
    // Cutting the encoding in half leaves a header with only part of its payload, a message that
    // cannot complete once the receiver disconnects.
    bytes.resize(bytes.size() / 2);
    return bytes;
}

class BrokenStreams : public DriverTest, public ::testing::WithParamInterface<BrokenStream> {};

TEST_P(BrokenStreams, CountAsALostReceiver) {
    const Handle device = openAttached();
    Call& read = readReply(device);
    ASSERT_TRUE(rx->sendRaw(GetParam().bytes));
    // Only the truncated message needs the disconnect. Every other stream must on its own be
    // enough for the driver to treat the receiver as lost.
    if (GetParam().name == std::string("HalfAMessageThenGone")) {
        rx->disconnect();
    }
    ASSERT_TRUE(signalled(lost));
    ASSERT_TRUE(read.waitDone());
    EXPECT_EQ(read.failure(), kErrorDeviceNotConnected);
    EXPECT_TRUE(read.untouched());
    // The driver closed its end.
    EXPECT_TRUE(rx->waitUntilConnected(false));
    // The device stays lost, so a new read on the same handle is refused at issue.
    EXPECT_EQ(readReply(device).error, kErrorDeviceNotConnected);
}

INSTANTIATE_TEST_SUITE_P(
    Driver, BrokenStreams,
    ::testing::Values(BrokenStream{"HalfAMessageThenGone", halfAReply()},
                      BrokenStream{"UnknownKind", header(64, 9)},
                      BrokenStream{"LengthNotTheKinds", header(63, 3)},
                      BrokenStream{"LengthBeyondAnyMessage", header(100000, 4)},
                      BrokenStream{"ReservedBitsSet", header(64, 3, 1)},
                      BrokenStream{"ACommandFromTheReceiver",
                                   encode(frameMessage(Kind::Command, textFrame("Y0")))},
                      BrokenStream{"ASecondHello", encode(hello(kReceiverIdentity))}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace plndev
