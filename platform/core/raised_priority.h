#pragma once

#include <sched.h>

// The calling thread at the highest real-time priority and the process at its highest
// nice value, as far as the system allows, for a short measurement that must not be
// interrupted; both come back as they were when the object goes. Without the right to
// raise them (no CAP_SYS_NICE) nothing changes, and that is no error.
namespace platform {

class RaisedPriority {
public:
    RaisedPriority();
    ~RaisedPriority();
    RaisedPriority(const RaisedPriority&) = delete;
    RaisedPriority& operator=(const RaisedPriority&) = delete;

private:
    int threadPolicy_ = SCHED_OTHER;
    sched_param threadParam_ = {};
    bool threadKnown_ = false;
    int processNice_ = 0;
    bool processKnown_ = false;
};

} // namespace platform
