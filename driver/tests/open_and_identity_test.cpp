/*
 * Tests opening a receiver's device and attaching the program's events. The identity returned by
 * attach comes from the receiver's Hello; attach refuses wrong handle lists and short outputs, and
 * a second attach moves signals to the new events. Opens must fail as for an unplugged device when
 * there is no socket, a stale listener, a silent receiver, a Hello of another version, or a name
 * of no receiver. Other tests cover the check of the receiver's user before Hello and reopening
 * after close. listenOnly plays a receiver that binds a socket but takes no part in the protocol.
 */
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "driver/provider/receiver_connection.h"
#include "driver/socket_folder.h"
#include "driver/tests/driver_fixture.h"
#include "platform/core/waitable.h"

using namespace platform;

namespace plndev {

namespace {

// The parameter is the identity the scripted receiver announces in its Hello.
class Identity : public DriverTest, public ::testing::WithParamInterface<uint32_t> {};

// A socket that listens but never accepts, answers, or closes: bound, then left.
platform::FileDescriptor listenOnly(const std::filesystem::path& path) {
    platform::FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most one byte less than the field keeps the terminating zero that address{} set;
    // a longer path would be cut short.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    EXPECT_EQ(::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // Once listening, connections can queue in the kernel even though nothing accepts them.
    EXPECT_EQ(::listen(fd.get(), 4), 0);
    return fd;
}

} // namespace

TEST_P(Identity, ComesFromTheReceiversHelloAndCompletesAtOnce) {
    // Replaces the fixture's receiver with one on index 3 that announces the parameter, for
    // example 804.
    rx = std::make_unique<ScriptedReceiver>(folder, 3, GetParam());
    const Handle device = open(3);
    ASSERT_NE(device, kInvalidHandleValue);
    Call& call = attach(device, events);
    // Attach completes at once rather than pending, yet its event is still set and its byte count
    // recorded.
    ASSERT_TRUE(call.returned) << "error " << call.error;
    uint32_t identity = 0;
    // The identity is the first four bytes of the output buffer, in host byte order.
    std::memcpy(&identity, call.buffer.data(), sizeof(identity));
    EXPECT_EQ(identity, GetParam());
    EXPECT_EQ(call.overlapped.bytesTransferred, 4u);
    EXPECT_TRUE(isSet(call.overlapped.event));
}

INSTANTIATE_TEST_SUITE_P(Receivers, Identity, ::testing::Values(804u, 803u));

TEST_F(DriverTest, AttachRefusesWrongSizesAndHandlesThatAreNotEvents) {
    const Handle device = open();
    ASSERT_NE(device, kInvalidHandleValue);
    const std::array<Handle, 3> tooFew{events[0], events[1], events[2]};
    const std::array<Handle, 5> tooMany{events[0], events[1], events[2], events[3], events[0]};
    // The fourth handle is the device itself: a valid handle, but not an event.
    const std::array<Handle, 4> notEvents{events[0], events[1], events[2], device};
    struct Case {
        const char* what;
        std::span<const Handle> handles;
        uint32_t outputSize;
    } cases[] = {
        {"three handles", tooFew, 4},
        {"five handles", tooMany, 4},
        {"output of 3 bytes", events, 3},
        {"a device among the events", notEvents, 4},
    };
    // Each wrong attach is refused at issue with invalid parameter and leaves the device usable,
    // as the valid attach at the end shows.
    for (const auto& c : cases) {
        const Call& call = attach(device, c.handles, c.outputSize);
        EXPECT_FALSE(call.returned) << c.what;
        EXPECT_EQ(call.error, kErrorInvalidParameter) << c.what;
    }
    EXPECT_TRUE(attach(device, events).returned);
}

TEST_F(DriverTest, RepeatedAttachReplacesTheEvents) {
    const Handle device = openAttached();
    std::array<Handle, 4> others{};
    for (auto& event : others) {
        event = createEvent(true, false);
    }
    // The second attach replaces the first, so reply ready must arrive on others[1] while the
    // fixture's replyReady stays clear.
    ASSERT_TRUE(attach(device, others).returned);
    Call& read = readReply(device);
    ASSERT_TRUE(rx->reply("T123x"));
    ASSERT_TRUE(read.waitDone());
    EXPECT_TRUE(signalled(others[1]));
    EXPECT_FALSE(isSet(replyReady));
    // Closed here because TearDown closes only the fixture's own four events.
    for (Handle event : others) {
        closeHandle(event);
    }
}

TEST_F(DriverTest, OpenFailsAsForAnUnpluggedDeviceWhenNoReceiverAnswers) {
    // No socket at all.
    EXPECT_EQ(open(1), kInvalidHandleValue);
    EXPECT_EQ(lastError(), kErrorFileNotFound);

    // A socket left behind by a receiver that is gone: the connection is refused.
    { platform::FileDescriptor stale = listenOnly(receiverSocketPath(folder, 2)); }
    // The descriptor closed at the end of the block, leaving only the socket file on disk, with
    // nothing listening behind it.
    EXPECT_EQ(open(2), kInvalidHandleValue);
    EXPECT_EQ(lastError(), kErrorFileNotFound);

    // A receiver that accepts but never says Hello: the driver gives up after a while.
    rx->hang();
    EXPECT_EQ(open(0), kInvalidHandleValue);
    EXPECT_EQ(lastError(), kErrorFileNotFound);

    // Names of no receiver.
    for (const char* name : {"\\\\.\\PlnDev9", "\\\\.\\PlnDev10", "\\\\.\\PlnDevX"}) {
        EXPECT_EQ(createFile(name, kGenericAll, 0, kCreateAlways, kFileFlagOverlapped),
                  kInvalidHandleValue)
            << name;
        EXPECT_EQ(lastError(), kErrorFileNotFound) << name;
    }
}

// Whoever can write to the folder can listen there: a receiver counts only when the
// system vouches that it runs under the user the driver names (its own, when opened).
TEST_F(DriverTest, AReceiverRunningUnderAnotherUserIsRefusedBeforeHello) {
    const auto path = receiverSocketPath(folder, 0);
    // geteuid() + 1 names a user the receiver does not run under, so no connection is returned.
    EXPECT_FALSE(ReceiverConnection::open(path, kWait, ::geteuid() + 1).has_value());
    // Calling ReceiverConnection directly tests the user check without going through createFile.
    const auto ours = ReceiverConnection::open(path, kWait, ::geteuid());
    ASSERT_TRUE(ours.has_value());
    EXPECT_EQ(ours->identity(), kReceiverIdentity);
}

TEST_F(DriverTest, OpenFailsWhenTheReceiversHelloIsOfAnotherVersion) {
    // Dropping the scripted receiver frees index 0's socket path for the listener bound next.
    rx.reset();
    const auto path = receiverSocketPath(folder, 0);
    platform::FileDescriptor listener = listenOnly(path);
    std::thread receiver([&] {
        platform::FileDescriptor connection(::accept(listener.get(), nullptr, nullptr));
        Message answer = hello(kReceiverIdentity);
        // Only the version field changes and the identity stays valid, so the refusal rests on the
        // version alone.
        answer.payload[0] = 2; // version 2
        const auto bytes = encode(answer);
        // MSG_NOSIGNAL stops a send to a driver that has already hung up from raising SIGPIPE.
        EXPECT_EQ(::send(connection.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
        char drain[64];
        // Reads until the driver closes its end, so join returns only after open has given up.
        while (::recv(connection.get(), drain, sizeof(drain), 0) > 0) {
        }
    });
    EXPECT_EQ(open(0), kInvalidHandleValue);
    EXPECT_EQ(lastError(), kErrorFileNotFound);
    receiver.join();
}

TEST_F(DriverTest, CloseDisconnectsAndTheDeviceOpensAgain) {
    const Handle device = openAttached();
    // Waiting for the receiver to see the connection first means the later wait for false observes
    // a real disconnect.
    ASSERT_TRUE(rx->waitUntilConnected(true));
    ASSERT_TRUE(closeHandle(device));
    EXPECT_TRUE(rx->waitUntilConnected(false));
    const Handle again = openAttached();
    EXPECT_NE(again, kInvalidHandleValue);
    // Reopening must set no event, including lost from the closed connection.
    EXPECT_TRUE(quiet());
}

} // namespace plndev
