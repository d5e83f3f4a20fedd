/*
 * Implements the program's side of the test fixture. Each Call wraps one overlapped device control
 * with its own event and a 0xEE-filled output buffer. DriverTest issues every call through issue,
 * which keeps each Call alive in calls_ so that the references handed to tests stay valid. SetUp
 * points the core at the scratch folder, starts a scripted receiver on index 0 and creates the
 * four events in the order attach hands them over: lost, reply ready, data ready, not responding.
 * TearDown closes devices before dropping calls and events, then resets the per-device test
 * controls so that one test's settings do not carry into the next.
 */
#include "driver/tests/driver_fixture.h"

#include <cstdlib>
#include <cstring>

#include "driver/provider/test_control.h"
#include "platform/core/waitable.h"

namespace plndev {

using namespace platform;

// The 0xEE fill marks bytes the driver never wrote; untouched depends on it.
Call::Call(size_t outputSize) : buffer(outputSize, 0xEE) {
    overlapped.event = createEvent(true, false);
}

Call::~Call() {
    closeHandle(overlapped.event);
}

// Waits at most ten seconds, then checks the overlapped record itself, so a signalled event on a
// call that has not completed still counts as not done.
bool Call::waitDone() {
    return waitForSingleObject(overlapped.event, 10000) == kWaitObject0 &&
           hasOverlappedIoCompleted(overlapped);
}

bool Call::succeeded() const {
    return overlapped.status == kStatusSuccess;
}

Frame Call::frame() const {
    Frame frame{};
    // Copies at most one frame's size. A shorter buffer leaves the rest of the frame zero; for
    // example, a 4-byte buffer fills the first four bytes.
    std::memcpy(frame.data(), buffer.data(), std::min(buffer.size(), frame.size()));
    return frame;
}

Block Call::block() const {
    Block block{};
    std::memcpy(block.data(), buffer.data(), std::min(buffer.size(), block.size()));
    return block;
}

// True only if every byte still holds 0xEE. An empty buffer, such as that of a write with
// outputSize 0, is always untouched.
bool Call::untouched() const {
    return std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0xEE; });
}

void DriverTest::SetUp() {
    // Set before any device is opened, so the core looks for receivers' sockets in this test's own
    // folder.
    setenv("PLNDEV_DIR", folder.c_str(), 1);
    // Tests that want the silence watch shorten it; the others must not see it fire.
    setenv("PLNDEV_HANG_MS", "3600000", 1);
    // Index 0 is the default of open and openAttached.
    rx = std::make_unique<ScriptedReceiver>(folder, 0);
    for (auto& event : events) {
        event = createEvent(true, false);
    }
    // Indices follow the order the driver receives through attach; tests refer to the events by
    // role.
    lost = events[0];
    replyReady = events[1];
    dataReady = events[2];
    notResponding = events[3];
}

void DriverTest::TearDown() {
    // Closing devices before clearing calls_ ensures that a pending call never completes into a
    // freed buffer or a closed event.
    for (Handle device : devices_) {
        closeHandle(device);
    }
    calls_.clear();
    for (Handle event : events) {
        closeHandle(event);
    }
    rx.reset();
    // The test controls are kept per device index, so every index is reset, not only the ones this
    // test opened.
    for (int device = 0; device < kDeviceCount; ++device) {
        testing::setWritePolicy(device, testing::WritePolicy::Pending);
        testing::holdReceiving(device, false);
    }
}

Handle DriverTest::open(int index) {
    const std::string name = kDeviceNamePrefix + std::to_string(index);
    const Handle device = createFile(name, kGenericAll, 0, kCreateAlways, kFileFlagOverlapped);
    // Only valid handles are recorded, so TearDown never closes kInvalidHandleValue. A failed open
    // leaves lastError for the caller to check.
    if (device != kInvalidHandleValue) {
        devices_.push_back(device);
    }
    return device;
}

Handle DriverTest::openAttached(int index) {
    const Handle device = open(index);
    EXPECT_NE(device, kInvalidHandleValue) << "error " << lastError();
    const Call& call = attach(device, events);
    EXPECT_TRUE(call.returned) << "error " << call.error;
    return device;
}

Call& DriverTest::issue(Handle device, uint32_t code, std::span<const uint8_t> input,
                        uint32_t outputSize) {
    // Each Call lives behind a unique_ptr, so it keeps its address and the returned reference
    // stays valid as more calls are added.
    auto& call = *calls_.emplace_back(std::make_unique<Call>(outputSize));
    call.returned = deviceIoControl(device, code, input.data(), input.size(), call.buffer.data(),
                                    outputSize, nullptr, &call.overlapped);
    // The error is read straight after the call. A false return with kErrorIoPending means pending
    // (see isPending); any other error is a refusal at issue.
    call.error = call.returned ? kErrorSuccess : lastError();
    return call;
}

Call& DriverTest::attach(Handle device, std::span<const Handle> handles, uint32_t outputSize) {
    // The handles go over as raw bytes: four handles make 4 × sizeof(Handle) bytes of input, and
    // the driver refuses any other count.
    const auto* bytes = reinterpret_cast<const uint8_t*>(handles.data());
    return issue(device, kAttachEvents, std::span(bytes, handles.size_bytes()), outputSize);
}

Call& DriverTest::readReply(Handle device) {
    return issue(device, kReadReply, {}, kFrameSize);
}

Call& DriverTest::readData(Handle device) {
    return issue(device, kReadData, {}, kBlockSize);
}

Call& DriverTest::write(Handle device, std::string_view text) {
    const Frame frame = textFrame(text);
    // A write has no output, so the Call's buffer is empty.
    return issue(device, kWriteCommand, frame, 0);
}

Frame DriverTest::nextReply(Handle device) {
    Call& call = readReply(device);
    // Even when a reply is already queued, the read is expected to be issued as pending and to
    // complete through its event.
    EXPECT_TRUE(call.isPending()) << "error " << call.error;
    EXPECT_TRUE(call.waitDone());
    EXPECT_TRUE(call.succeeded()) << "error " << call.failure();
    // Reply ready follows the completion; taken as the link library takes it.
    EXPECT_TRUE(signalled(replyReady));
    resetEvent(replyReady);
    return call.frame();
}

bool DriverTest::signalled(Handle event, std::chrono::milliseconds timeout) {
    // A timeout of zero, as isSet uses, only tests the event's current state.
    return waitForSingleObject(event, static_cast<uint32_t>(timeout.count())) == kWaitObject0;
}

bool DriverTest::quiet() {
    return std::none_of(events.begin(), events.end(), [&](Handle e) { return isSet(e); });
}

} // namespace plndev
