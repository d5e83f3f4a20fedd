/*
 * Drives the device layer through a provider registered for a name prefix, whose file answers each
 * control code in a scripted way: at once, later when the test completes the queued request,
 * refused, or completed before it returns pending. The tests check opening and sharing, how
 * results reach the caller's buffer and the overlapped event, and that cancelling or closing stops
 * a later completion from writing into a buffer the caller has taken back.
 */
#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/device.h"
#include "platform/core/device_provider.h"
#include "platform/core/event.h"

using namespace platform;

namespace {

constexpr uint32_t kEcho = 1;  // completes at once with its input
constexpr uint32_t kRead = 2;  // stays pending until the test completes it
constexpr uint32_t kBusy = 3;  // refused
constexpr uint32_t kQuick = 4; // pending, but completed before the call returns

// A device that keeps its pending reads for the test to complete.
class ScriptedFile : public DeviceFile {
public:
    // Each code picks one path back to the caller; a pending read is queued under the mutex,
    // because takeRead is called from driver threads as well as from the test.
    uint32_t control(const std::shared_ptr<IoRequest>& request) override {
        switch (request->controlCode()) {
        case kEcho:
            request->complete(request->input());
            return kErrorSuccess;
        case kQuick:
            // As when the provider's own thread wins the race with the caller.
            request->complete(request->input());
            // The return value decides the caller's answer, so the call still reports pending even
            // though the request is already complete.
            return kErrorIoPending;
        case kRead: {
            std::lock_guard lock(mutex);
            reads.push_back(request);
            return kErrorIoPending;
        }
        default:
            return kErrorBusy;
        }
    }
    void cancelled() override { ++cancelNotices; }
    void close() override { closed = true; }

    // Hands out queued reads oldest first and returns null when none is queued, which the blocking
    // test polls for.
    std::shared_ptr<IoRequest> takeRead() {
        std::lock_guard lock(mutex);
        if (reads.empty()) {
            return nullptr;
        }
        auto r = reads.front();
        reads.erase(reads.begin());
        return r;
    }

    std::mutex mutex;
    std::vector<std::shared_ptr<IoRequest>> reads;
    std::atomic<int> cancelNotices{0};
    std::atomic<bool> closed{false};
};

class ScriptedProvider : public DeviceProvider {
public:
    // Every name under the registered prefix except the one treated as absent opens a new file,
    // kept in last so that tests and driver threads can reach it.
    std::shared_ptr<DeviceFile> open(const std::string& name, uint32_t& error) override {
        if (name == "\\\\.\\Test9") {
            error = kErrorFileNotFound; // the unplugged one
            return nullptr;
        }
        last = std::make_shared<ScriptedFile>();
        return last;
    }
    std::shared_ptr<ScriptedFile> last;
};

class Devices : public ::testing::Test {
protected:
    // Each test gets its own provider under the same prefix and one event tied to the shared
    // overlapped; TearDown undoes both.
    void SetUp() override {
        provider = std::make_shared<ScriptedProvider>();
        registerDeviceProvider("\\\\.\\Test", provider);
        event = createEvent(true, true);
        overlapped.event = event;
    }
    void TearDown() override {
        unregisterDeviceProvider("\\\\.\\Test");
        closeHandle(event);
    }
    Handle open(const char* name = "\\\\.\\Test0", uint32_t share = 0,
                uint32_t flags = kFileFlagOverlapped) {
        return createFile(name, kGenericAll, share, kCreateAlways, flags);
    }
    // Starts a read with no byte count; through an overlapped handle the call returns false and
    // the request stays queued with the provider.
    bool startRead(Handle device, std::array<uint8_t, 8>& buffer) {
        return deviceIoControl(device, kRead, nullptr, 0, buffer.data(), buffer.size(), nullptr,
                               &overlapped);
    }

    std::shared_ptr<ScriptedProvider> provider;
    Handle event = kNullHandle;
    Overlapped overlapped;
};

// Any write into a buffer filled with the sentinel shows up as a change from it.
const std::array<uint8_t, 8> kSentinel{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
const std::array<uint8_t, 8> kPayload{1, 2, 3, 4, 5, 6, 7, 8};

} // namespace

TEST_F(Devices, OpenFailsForAbsentAndUnsharedDevices) {
    EXPECT_EQ(createFile("\\\\.\\Nothing0", kGenericAll, 0, kCreateAlways, 0), kInvalidHandleValue);
    EXPECT_EQ(lastError(), kErrorFileNotFound);
    // An error the provider sets on open reaches the caller's last error, just as an unknown name
    // does.
    EXPECT_EQ(open("\\\\.\\Test9"), kInvalidHandleValue);
    EXPECT_EQ(lastError(), kErrorFileNotFound);

    const Handle first = open();
    ASSERT_NE(first, kInvalidHandleValue);
    // With a share mode of 0 a second open of the same name fails until the first handle is
    // closed, while another name under the prefix still opens.
    EXPECT_EQ(open(), kInvalidHandleValue);
    EXPECT_EQ(lastError(), kErrorSharingViolation);
    const Handle other = open("\\\\.\\Test1");
    EXPECT_NE(other, kInvalidHandleValue);

    closeHandle(first);
    const Handle again = open();
    EXPECT_NE(again, kInvalidHandleValue);
    closeHandle(again);
    closeHandle(other);
}

TEST_F(Devices, ImmediateCompletionCopiesOutputAndSetsTheEvent) {
    const Handle device = open();
    std::array<uint8_t, 4> out{};
    uint32_t bytes = 0;
    // The echo hands back all 8 input bytes into a buffer of 4.
    ASSERT_TRUE(deviceIoControl(device, kEcho, kPayload.data(), kPayload.size(), out.data(),
                                out.size(), &bytes, &overlapped));
    EXPECT_EQ(bytes, 4u); // buffered: the output is cut to the caller's size
    EXPECT_EQ(out, (std::array<uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(waitForSingleObject(event, 0), kWaitObject0);
    closeHandle(device);
}

TEST_F(Devices, PendingCallCompletesLaterFromAnotherThread) {
    const Handle device = open();
    auto buffer = kSentinel;
    EXPECT_FALSE(startRead(device, buffer));
    EXPECT_EQ(lastError(), kErrorIoPending);
    EXPECT_FALSE(hasOverlappedIoCompleted(overlapped));
    EXPECT_EQ(waitForSingleObject(event, 0), kWaitTimeout); // reset when issued

    uint32_t bytes = 0;
    // Without waiting, a call that is still pending is refused with kErrorIoIncomplete rather than
    // reported as zero bytes.
    EXPECT_FALSE(getOverlappedResult(device, overlapped, bytes, false));
    EXPECT_EQ(lastError(), kErrorIoIncomplete);

    // The completion runs on another thread; the wait on the event orders the buffer check after
    // its copy.
    std::thread driver([&] { EXPECT_TRUE(provider->last->takeRead()->complete(kPayload)); });
    EXPECT_EQ(waitForSingleObject(event, 10000), kWaitObject0);
    driver.join();
    EXPECT_TRUE(getOverlappedResult(device, overlapped, bytes, true));
    EXPECT_EQ(bytes, 8u);
    EXPECT_EQ(buffer, kPayload);
    closeHandle(device);
}

TEST_F(Devices, PendingAnswerHoldsEvenWhenTheCallCompletedMeanwhile) {
    const Handle device = open();
    std::array<uint8_t, 8> out{};
    EXPECT_FALSE(deviceIoControl(device, kQuick, kPayload.data(), kPayload.size(), out.data(),
                                 out.size(), nullptr, &overlapped));
    EXPECT_EQ(lastError(), kErrorIoPending);
    uint32_t bytes = 0;
    EXPECT_TRUE(getOverlappedResult(device, overlapped, bytes, false));
    EXPECT_EQ(out, kPayload);
    closeHandle(device);
}

TEST_F(Devices, CancelledCallNeverTouchesTheBufferAgain) {
    const Handle device = open();
    auto buffer = kSentinel;
    startRead(device, buffer);
    // Holding the request past cancelIo lets the test try to complete it afterwards and see that
    // attempt refused.
    auto request = provider->last->takeRead();
    ASSERT_TRUE(cancelIo(device));
    EXPECT_EQ(provider->last->cancelNotices, 1);
    EXPECT_EQ(overlapped.status, kStatusCancelled);
    EXPECT_EQ(waitForSingleObject(event, 0), kWaitObject0);
    uint32_t bytes = 0;
    // After a cancel the event is set, yet the result is a failure with kErrorOperationAborted,
    // not a success with zero bytes.
    EXPECT_FALSE(getOverlappedResult(device, overlapped, bytes, true));
    EXPECT_EQ(lastError(), kErrorOperationAborted);

    EXPECT_TRUE(request->isCancelled());
    EXPECT_FALSE(request->complete(kPayload));
    EXPECT_EQ(buffer, kSentinel);
    closeHandle(device);
}

TEST_F(Devices, CancelRacingCompletionLeavesTheBufferWholeOrUntouched) {
    const Handle device = open();
    // 500 rounds give both orders of the race a chance; each needs the buffer all sentinel or all
    // payload, the status to say which, and no change once the driver ends.
    for (int i = 0; i < 500; ++i) {
        auto buffer = kSentinel;
        startRead(device, buffer);
        auto request = provider->last->takeRead();
        std::thread driver([&] { request->complete(kPayload); });
        cancelIo(device);
        // From here on the buffer is ours: a late completion would be a data race.
        const auto seen = buffer;
        EXPECT_TRUE(seen == kSentinel || seen == kPayload);
        EXPECT_EQ(seen == kPayload, overlapped.status == kStatusSuccess);
        driver.join();
        // join waits for a completion that lost the race; the buffer must not have changed since
        // cancelIo returned.
        EXPECT_EQ(buffer, seen);
    }
    closeHandle(device);
}

TEST_F(Devices, RefusedCallReportsTheProvidersErrorAndNeverCompletes) {
    const Handle device = open();
    std::array<uint8_t, 8> out{};
    EXPECT_FALSE(
        deviceIoControl(device, kBusy, nullptr, 0, out.data(), out.size(), nullptr, &overlapped));
    EXPECT_EQ(lastError(), kErrorBusy);
    // An input pointer of null with a size of 4 is refused as kErrorInvalidParameter.
    EXPECT_FALSE(deviceIoControl(device, kEcho, nullptr, 4, nullptr, 0, nullptr, &overlapped));
    EXPECT_EQ(lastError(), kErrorInvalidParameter);
    EXPECT_FALSE(deviceIoControl(device + 1, kEcho, nullptr, 0, nullptr, 0, nullptr, &overlapped));
    EXPECT_EQ(lastError(), kErrorInvalidHandle);
    closeHandle(device);
}

TEST_F(Devices, CloseCancelsPendingCallsThenClosesTheFile) {
    const Handle device = open();
    auto buffer = kSentinel;
    startRead(device, buffer);
    auto file = provider->last;
    auto request = file->takeRead();
    // Closing the handle closes the file and cancels the read still pending, so a late completion
    // is refused and the buffer stays as it was.
    closeHandle(device);
    EXPECT_TRUE(file->closed);
    EXPECT_TRUE(request->isCancelled());
    EXPECT_EQ(overlapped.status, kStatusCancelled);
    EXPECT_FALSE(request->complete(kPayload));
    EXPECT_EQ(buffer, kSentinel);
}

TEST_F(Devices, WithoutOverlappedIoTheCallWaitsForItsCompletion) {
    // Flags of 0 open without overlapped I/O, so deviceIoControl with a null overlapped blocks
    // until the driver thread fails the request, and that failure becomes the call's last error.
    const Handle device = open("\\\\.\\Test0", 0, 0);
    auto buffer = kSentinel;
    std::thread driver([&] {
        std::shared_ptr<IoRequest> request;
        // The driver spins until the blocked call has queued its read, since nothing signals when
        // that happens.
        while (!(request = provider->last->takeRead())) {
            std::this_thread::yield();
        }
        request->fail(kErrorDeviceNotConnected);
    });
    uint32_t bytes = 0;
    EXPECT_FALSE(
        deviceIoControl(device, kRead, nullptr, 0, buffer.data(), buffer.size(), &bytes, nullptr));
    EXPECT_EQ(lastError(), kErrorDeviceNotConnected);
    driver.join();
    closeHandle(device);
}
