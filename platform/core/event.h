#pragma once

#include "platform/core/waitable.h"

namespace platform {

// A manual-reset event stays signalled until reset; an auto-reset event is reset
// by the one wait that it satisfies.
class Event : public Waitable {
public:
    Event(bool manualReset, bool initialState);

    void set();
    void reset();
    bool isSet() const;

protected:
    bool isSignalledLocked() const override { return signalled_; }
    void acquireLocked() override;

private:
    const bool manualReset_;
    bool signalled_;
};

Handle createEvent(bool manualReset, bool initialState);
// False with kErrorInvalidHandle when the handle is not an event.
bool setEvent(Handle handle);
bool resetEvent(Handle handle);

} // namespace platform
