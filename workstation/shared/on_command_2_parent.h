#pragma once

#include <cstdint>
#include <functional>

// How a window of a channel hands the operator's actions to its channel: a numbered
// command with one argument. An argument that stands for a record (a point, a block of
// parameters) is the record's address, valid during the call only, so it is pointer-sized.
namespace workstation {

using TOnCommand2Parent = std::function<void(int32_t code, intptr_t argument)>;

// The record a point argument addresses: screen coordinates.
struct TCommandPoint {
    int32_t X = 0;
    int32_t Y = 0;
};

} // namespace workstation
