/*
 * Implements device handles. createFile picks the provider with the longest matching name prefix,
 * enforces name sharing and wraps the provider's DeviceFile in a DeviceObject handle.
 * deviceIoControl copies the input into a shared IoRequestState and hands an IoRequest to the
 * provider. It then either waits on the device's CompletionSignal or reports the call pending.
 * Completion, failure and cancellation all pass through IoRequestState::finish, where only the
 * first outcome may write the caller's output and overlapped record. Closing the handle cancels
 * pending calls, closes the file and releases the name.
 */
#include "platform/core/device.h"

#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/core/device_provider.h"
#include "platform/core/driver_loader.h"
#include "platform/core/event.h"

namespace platform {

namespace {

// Wakes threads that wait for a call of one device to finish.
struct CompletionSignal {
    std::mutex mutex;
    std::condition_variable finished;

    // Locks before notify_all so a waiter between its predicate check and its sleep cannot miss
    // the wakeup; the status itself is written under IoRequestState's own mutex.
    void notify() {
        std::lock_guard lock(mutex);
        finished.notify_all();
    }
    void waitUntilDone(const Overlapped& overlapped) {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return hasOverlappedIoCompleted(overlapped); });
    }
};

} // namespace

class IoRequestState {
public:
    enum class Phase { Pending, Done, Cancelled, Refused };

    uint32_t code = 0;
    std::vector<uint8_t> input;
    void* output = nullptr;
    uint32_t outputCapacity = 0;
    Overlapped* overlapped = nullptr;
    std::shared_ptr<Event> event;
    std::shared_ptr<CompletionSignal> signal;

    // Writes the outcome into the caller's memory unless the call is over already.
    bool finish(Phase phase, uint32_t status, uint32_t error, std::span<const uint8_t> data) {
        {
            // The phase check makes finish one-shot: after cancelAll or refuse has moved the
            // phase, a provider's late complete returns false and touches neither buffer nor
            // record.
            std::lock_guard lock(mutex_);
            if (phase_ != Phase::Pending) {
                return false;
            }
            // Clamps to the caller's capacity: 10 bytes of data into a 4-byte output copy 4 and
            // report 4 transferred.
            const auto size = static_cast<uint32_t>(std::min<size_t>(data.size(), outputCapacity));
            if (size > 0) {
                std::memcpy(output, data.data(), size);
            }
            overlapped->bytesTransferred = size;
            overlapped->error = error;
            // Status is stored after the byte count and error, so a thread that sees it leave
            // kStatusPending also sees those two.
            overlapped->status = status;
            phase_ = phase;
        }
        if (event) {
            event->set();
        }
        signal->notify();
        return true;
    }

    // A call the provider refused at once never completes later.
    void refuse() {
        // Marks a refused call finished so a later complete is ignored. A synchronous call's
        // record lives on deviceIoControl's stack, which is gone once it returns false.
        std::lock_guard lock(mutex_);
        if (phase_ == Phase::Pending) {
            phase_ = Phase::Refused;
        }
    }

    Phase phase() const {
        std::lock_guard lock(mutex_);
        return phase_;
    }

private:
    mutable std::mutex mutex_;
    Phase phase_ = Phase::Pending;
};

uint32_t IoRequest::controlCode() const {
    return state_->code;
}

std::span<const uint8_t> IoRequest::input() const {
    return state_->input;
}

uint32_t IoRequest::outputCapacity() const {
    return state_->outputCapacity;
}

bool IoRequest::complete(std::span<const uint8_t> output) {
    return state_->finish(IoRequestState::Phase::Done, kStatusSuccess, kErrorSuccess, output);
}

bool IoRequest::fail(uint32_t error) {
    return state_->finish(IoRequestState::Phase::Done, kStatusFailed, error, {});
}

bool IoRequest::isCancelled() const {
    return state_->phase() == IoRequestState::Phase::Cancelled;
}

bool IoRequest::isFinished() const {
    return state_->phase() != IoRequestState::Phase::Pending;
}

namespace {

// count is the number of open handles of one name; shareMode is the one passed by the latest open.
struct OpenName {
    int count = 0;
    uint32_t shareMode = 0;
};

struct DeviceRegistry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<DeviceProvider>> providers;
    std::map<std::string, OpenName> openNames;
};

DeviceRegistry& registry() {
    static DeviceRegistry instance;
    return instance;
}

// Expects the registry mutex held. With providers for "COM" and "COM1", the name "COM12" goes to
// "COM1".
std::shared_ptr<DeviceProvider> providerFor(const std::string& name) {
    auto& r = registry();
    std::shared_ptr<DeviceProvider> best;
    size_t bestLength = 0;
    for (auto& [prefix, provider] : r.providers) {
        if (name.starts_with(prefix) && (!best || prefix.size() > bestLength)) {
            best = provider;
            bestLength = prefix.size();
        }
    }
    return best;
}

std::shared_ptr<DeviceProvider> registeredProviderFor(const std::string& name) {
    std::lock_guard lock(registry().mutex);
    return providerFor(name);
}

class DeviceObject : public KernelObject {
public:
    DeviceObject(std::string name, bool overlappedIo, std::shared_ptr<DeviceFile> file)
        : name_(std::move(name)), overlappedIo_(overlappedIo), file_(std::move(file)) {}

    bool overlappedIo() const { return overlappedIo_; }
    DeviceFile& file() { return *file_; }
    const std::shared_ptr<CompletionSignal>& signal() const { return signal_; }

    void track(const std::shared_ptr<IoRequestState>& request) {
        std::lock_guard lock(mutex_);
        // Drops requests no longer pending first, so the list holds only calls cancelAll may still
        // have to finish.
        std::erase_if(pending_,
                      [](const auto& r) { return r->phase() != IoRequestState::Phase::Pending; });
        pending_.push_back(request);
    }

    void cancelAll() {
        std::vector<std::shared_ptr<IoRequestState>> pending;
        {
            std::lock_guard lock(mutex_);
            // Swaps the list out and finishes outside the lock, so a provider completing
            // concurrently contends only on that request's own mutex.
            pending.swap(pending_);
        }
        for (auto& request : pending) {
            request->finish(IoRequestState::Phase::Cancelled, kStatusCancelled,
                            kErrorOperationAborted, {});
        }
        file_->cancelled();
    }

protected:
    // Cancels before closing so the provider cannot write into caller buffers after close, and
    // frees the name last so a new exclusive open cannot succeed while this file is still closing.
    void onHandleClosed() override {
        cancelAll();
        file_->close();
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.openNames.find(name_);
        if (it != r.openNames.end() && --it->second.count == 0) {
            r.openNames.erase(it);
        }
    }

private:
    const std::string name_;
    const bool overlappedIo_;
    std::shared_ptr<DeviceFile> file_;
    std::shared_ptr<CompletionSignal> signal_ = std::make_shared<CompletionSignal>();
    std::mutex mutex_;
    std::vector<std::shared_ptr<IoRequestState>> pending_;
};

} // namespace

void registerDeviceProvider(const std::string& namePrefix,
                            std::shared_ptr<DeviceProvider> provider) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.providers[namePrefix] = std::move(provider);
}

void unregisterDeviceProvider(const std::string& namePrefix) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.providers.erase(namePrefix);
}

Handle createFile(const std::string& name, uint32_t /*access*/, uint32_t shareMode,
                  uint32_t /*disposition*/, uint32_t flags) {
    auto& r = registry();
    auto provider = registeredProviderFor(name);
    if (!provider) {
        // The driver of this name may be installed but not loaded yet.
        loadInstalledDrivers();
        provider = registeredProviderFor(name);
    }
    if (!provider) {
        setLastError(kErrorFileNotFound);
        return kInvalidHandleValue;
    }
    {
        std::lock_guard lock(r.mutex);
        auto it = r.openNames.find(name);
        // An open conflicts when either side shares nothing: share modes 1 and 0 conflict, 1 and 2
        // do not, and the newer mode replaces the stored one.
        if (it != r.openNames.end() && (it->second.shareMode == 0 || shareMode == 0)) {
            setLastError(kErrorSharingViolation);
            return kInvalidHandleValue;
        }
        // Reserve the name now, so that two threads opening it at once cannot both win.
        auto& open = r.openNames[name];
        ++open.count;
        open.shareMode = shareMode;
    }
    // Undoes the reservation on each later failure path, erasing the entry when its count reaches
    // zero.
    auto release = [&] {
        std::lock_guard lock(r.mutex);
        if (--r.openNames[name].count == 0) {
            r.openNames.erase(name);
        }
    };
    uint32_t error = kErrorFileNotFound;
    auto file = provider->open(name, error);
    if (!file) {
        release();
        setLastError(error);
        return kInvalidHandleValue;
    }
    const Handle handle = registerObject(
        std::make_shared<DeviceObject>(name, (flags & kFileFlagOverlapped) != 0, std::move(file)));
    if (handle == kNullHandle) {
        release();
        return kInvalidHandleValue;
    }
    return handle;
}

bool deviceIoControl(Handle device, uint32_t code, const void* input, uint32_t inputSize,
                     void* output, uint32_t outputSize, uint32_t* bytesReturned,
                     Overlapped* overlapped) {
    auto object = lookupAs<DeviceObject>(device);
    if (!object) {
        return false;
    }
    if ((inputSize > 0 && !input) || (outputSize > 0 && !output)) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    std::shared_ptr<Event> event;
    if (overlapped && overlapped->event != kNullHandle) {
        event = lookupAs<Event>(overlapped->event);
        if (!event) {
            return false;
        }
    }
    // Only an overlapped-flag device given a record runs asynchronously. Otherwise the stack
    // record ownRecord takes the outcome, the call waits and the event goes unused.
    const bool asynchronous = object->overlappedIo() && overlapped;
    Overlapped ownRecord;
    Overlapped* record = asynchronous ? overlapped : &ownRecord;

    auto state = std::make_shared<IoRequestState>();
    state->code = code;
    const auto* bytes = static_cast<const uint8_t*>(input);
    // The input is copied so the caller may reuse its buffer at once. The output pointer and the
    // record are kept, so they must stay valid until the call finishes or cancelIo returns.
    state->input.assign(bytes, bytes + inputSize);
    state->output = output;
    state->outputCapacity = outputSize;
    state->overlapped = record;
    state->event = asynchronous ? event : nullptr;
    state->signal = object->signal();
    // Reset before tracking and handing over, because the provider may complete the call from
    // another thread before control returns.
    record->status = kStatusPending;
    record->error = kErrorSuccess;
    record->bytesTransferred = 0;
    if (state->event) {
        state->event->reset();
    }
    object->track(state);

    const uint32_t answer = object->file().control(std::make_shared<IoRequest>(state));
    if (answer != kErrorSuccess && answer != kErrorIoPending) {
        state->refuse();
        setLastError(answer);
        return false;
    }
    if (!asynchronous) {
        object->signal()->waitUntilDone(*record);
    } else if (answer == kErrorIoPending || !hasOverlappedIoCompleted(*record)) {
        // A call the provider took as pending is reported pending even when another
        // thread has completed it meanwhile: programs count a write as accepted only then.
        setLastError(kErrorIoPending);
        return false;
    }
    // A call that failed or was cancelled hands its error to the caller as the last error.
    if (record->status != kStatusSuccess) {
        setLastError(record->error);
        return false;
    }
    if (bytesReturned) {
        *bytesReturned = record->bytesTransferred;
    }
    return true;
}

bool getOverlappedResult(Handle device, Overlapped& overlapped, uint32_t& bytes, bool wait) {
    auto object = lookupAs<DeviceObject>(device);
    if (!object) {
        return false;
    }
    if (!hasOverlappedIoCompleted(overlapped)) {
        if (!wait) {
            setLastError(kErrorIoIncomplete);
            return false;
        }
        // Waits on this handle's signal, so the record must belong to a call issued on the same
        // handle or nothing wakes it.
        object->signal()->waitUntilDone(overlapped);
    }
    bytes = overlapped.bytesTransferred;
    if (overlapped.status != kStatusSuccess) {
        setLastError(overlapped.error);
        return false;
    }
    return true;
}

bool cancelIo(Handle device) {
    auto object = lookupAs<DeviceObject>(device);
    if (!object) {
        return false;
    }
    object->cancelAll();
    return true;
}

} // namespace platform
