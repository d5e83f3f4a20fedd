#pragma once

#include <cstdint>

// What a channel asks of its coordinator through its OnCommandsTo event, the argument
// being the channel's number or, for the recording state, 1 open and 0 closed. The
// coordinator acts on the end of the program only.
namespace workstation {

enum class CoordinatorRequest : int32_t {
    // Channel 0's analyzer window or settings panel was closed.
    EndProgram = 1,
    QueueRequest = 2,
    WindowActivated = 4,
    RecordState = 5,
};

// The request as the event carries it.
constexpr int32_t requestCode(CoordinatorRequest request) {
    return static_cast<int32_t>(request);
}

} // namespace workstation
