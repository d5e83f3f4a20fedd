#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A receiver device that answers the way our driver never does: an identity that
// comes late or never, reply reads refused. Registered for one device name, ahead
// of the driver, while the object lives.
namespace usbpellor::testing {

struct OddAnswers {
    // Nothing: the identity call is refused. Otherwise it pends and completes after
    // this long (never, for a delay longer than any test).
    std::optional<std::chrono::milliseconds> identityAfter;
    // The first reply reads complete at once with a frequency reply; the later ones
    // are refused, or pend for ever.
    int repliesAnswered = 0;
    bool refuseLaterReads = false;
};

struct OddDeviceState;

class OddDevice {
public:
    OddDevice(int receiver, OddAnswers answers);
    ~OddDevice();
    OddDevice(const OddDevice&) = delete;
    OddDevice& operator=(const OddDevice&) = delete;

    // Opens whose handle has been closed again.
    int closedOpens() const;

private:
    std::string name_;
    std::shared_ptr<OddDeviceState> shared_;
};

} // namespace usbpellor::testing
