#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// The provider's side of device files: the driver stand-in registers a provider for
// its device names and serves the control calls that programs make on them.
namespace platform {

class IoRequestState;

// One control call in flight. A provider may keep it and complete it later from any
// thread; once the caller cancelled it, completing it touches nothing.
class IoRequest {
public:
    explicit IoRequest(std::shared_ptr<IoRequestState> state) : state_(std::move(state)) {}

    uint32_t controlCode() const;
    std::span<const uint8_t> input() const;
    uint32_t outputCapacity() const;

    // Copies at most outputCapacity() bytes to the caller and completes the call.
    // False when the call was cancelled or finished already: nothing was touched.
    bool complete(std::span<const uint8_t> output);
    // Ends the call with a system error (for example kErrorDeviceNotConnected).
    bool fail(uint32_t error);
    bool isCancelled() const;
    bool isFinished() const;

private:
    std::shared_ptr<IoRequestState> state_;
};

// What a provider makes for each open of one of its devices.
class DeviceFile {
public:
    virtual ~DeviceFile() = default;

    // Starts a call. Answer kErrorSuccess once the request has been completed (or
    // failed) within this call, kErrorIoPending to complete it later, or another
    // system error to refuse it without completing it. A pending request may
    // complete at any moment, even before control returns: the caller still hears
    // pending.
    virtual uint32_t control(const std::shared_ptr<IoRequest>& request) = 0;
    // Told after the caller cancelled every pending call; the provider drops them.
    virtual void cancelled() {}
    // The handle was closed (after its calls were cancelled).
    virtual void close() {}
};

class DeviceProvider {
public:
    virtual ~DeviceProvider() = default;
    // A new open of the named device, or null with error set to a system error
    // (kErrorFileNotFound for a device that is not there).
    virtual std::shared_ptr<DeviceFile> open(const std::string& name, uint32_t& error) = 0;
};

// Routes the names that begin with namePrefix to the provider (the longest
// registered prefix wins).
void registerDeviceProvider(const std::string& namePrefix,
                            std::shared_ptr<DeviceProvider> provider);
void unregisterDeviceProvider(const std::string& namePrefix);

} // namespace platform
