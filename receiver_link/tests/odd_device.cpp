/*
 * A fake receiver device for tests. It registers a provider under one receiver's device name, and
 * every open returns a new OddFile that shares one OddDeviceState. Each OddFile answers the
 * identity attach late or refuses it, answers a fixed number of reply reads, and then refuses or
 * pends later reads. Every other control code pends and is never completed. When a file is closed
 * it joins its late-identity thread and bumps a shared close count, which the test reads through
 * OddDevice::closedOpens.
 */
#include "receiver_link/tests/odd_device.h"

#include <array>
#include <atomic>
#include <cstring>
#include <thread>

#include "common/driver_control_codes.h"
#include "driver/scripted/frames.h"
#include "platform/core/device_provider.h"
#include "platform/core/errors.h"
#include "platform/core/event.h"

namespace usbpellor::testing {

// Shared by the OddDevice and every file it opens. closedOpens is atomic because closes and the
// test's read of the count need not happen on the same thread.
struct OddDeviceState {
    OddAnswers answers;
    std::atomic<int> closedOpens{0};
};

namespace {

class OddFile : public platform::DeviceFile {
public:
    explicit OddFile(std::shared_ptr<OddDeviceState> shared) : shared_(std::move(shared)) {}
    // Joining here as well as in close means the identity thread never outlives the file object it
    // writes through.
    ~OddFile() override { joinLateIdentity(); }

    uint32_t control(const std::shared_ptr<platform::IoRequest>& request) override {
        switch (request->controlCode()) {
        case plndev::kAttachEvents:
            return attach(request);
        case plndev::kReadReply:
            return readReply(*request);
        default:
            return platform::kErrorIoPending; // writes and data reads wait for ever
        }
    }

    void close() override {
        joinLateIdentity();
        ++shared_->closedOpens;
    }

private:
    // Safe to call twice. After the first join the thread is no longer joinable, so close followed
    // by destruction joins only once.
    void joinLateIdentity() {
        if (late_.joinable()) {
            late_.join();
        }
    }

    // With no delay set, the attach is refused at once. Otherwise the reply event is kept for
    // readReply, and a thread completes the request with the identity after the delay, or as soon
    // as the request is already finished. The request is returned as pending.
    uint32_t attach(const std::shared_ptr<platform::IoRequest>& request) {
        const auto& answers = shared_->answers;
        if (!answers.identityAfter) {
            return platform::kErrorInvalidParameter;
        }
        // The second of the four events handed over.
        std::memcpy(&replyReady_, request->input().data() + sizeof(platform::Handle),
                    sizeof(platform::Handle));
        // The thread holds its own copy of the request pointer, so the request stays alive until
        // the thread completes it.
        late_ = std::thread([request, delay = *answers.identityAfter] {
            // Checked in small steps, so that a close does not wait out a long delay.
            const auto due = std::chrono::steady_clock::now() + delay;
            while (!request->isFinished() && std::chrono::steady_clock::now() < due) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            const uint32_t identity = 804;
            std::array<uint8_t, 4> bytes{};
            std::memcpy(bytes.data(), &identity, bytes.size());
            request->complete(bytes);
        });
        return platform::kErrorIoPending;
    }

    // Counts the reads answered by this file. With repliesAnswered 1 and refuseLaterReads set, the
    // first read gets the frequency frame and the reply event is set. The second read is refused
    // as not connected; without refuseLaterReads it would pend for ever.
    uint32_t readReply(platform::IoRequest& request) {
        const auto& answers = shared_->answers;
        if (repliesAnswered_ == answers.repliesAnswered) {
            return answers.refuseLaterReads ? platform::kErrorDeviceNotConnected
                                            : platform::kErrorIoPending;
        }
        ++repliesAnswered_;
        request.complete(plndev::textFrame("F142500000"));
        platform::setEvent(replyReady_);
        return platform::kErrorSuccess;
    }

    std::shared_ptr<OddDeviceState> shared_;
    platform::Handle replyReady_ = platform::kNullHandle;
    // Kept per file, so every new open of the device starts answering from zero again.
    int repliesAnswered_ = 0;
    std::thread late_;
};

class OddProvider : public platform::DeviceProvider {
public:
    explicit OddProvider(std::shared_ptr<OddDeviceState> shared) : shared_(std::move(shared)) {}

    // Ignores the name and leaves the error out-parameter untouched. Each open gets a fresh file,
    // but all files share the same answers and close count.
    std::shared_ptr<platform::DeviceFile> open(const std::string&, uint32_t&) override {
        return std::make_shared<OddFile>(shared_);
    }

private:
    std::shared_ptr<OddDeviceState> shared_;
};

} // namespace

// The provider stays registered under this receiver's device name until the destructor removes it.
OddDevice::OddDevice(int receiver, OddAnswers answers)
    : name_(plndev::kDeviceNamePrefix + std::to_string(receiver)),
      shared_(std::make_shared<OddDeviceState>()) {
    shared_->answers = std::move(answers);
    platform::registerDeviceProvider(name_, std::make_shared<OddProvider>(shared_));
}

OddDevice::~OddDevice() {
    platform::unregisterDeviceProvider(name_);
}

int OddDevice::closedOpens() const {
    return shared_->closedOpens.load();
}

} // namespace usbpellor::testing
