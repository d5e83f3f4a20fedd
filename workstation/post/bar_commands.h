#pragma once

#include <cstdint>

// What the main bar shows at its owner's command (its OnCommand2Parent handler): a lamp
// takes the bitmap entry the argument gives, the flag the argument's lowest bit, the
// emblem blue for 1 and navy otherwise. Of these the coordinator raises the PTA lamp only.
namespace workstation {

enum class BarCommand : int32_t {
    ConnectDSP = 1,
    ConnectSMO = 2,
    ConnectPTA = 3,
    Flag = 4,
    EmblemColor = 6,
};

// The command as the event carries it.
constexpr int32_t barCode(BarCommand command) {
    return static_cast<int32_t>(command);
}

} // namespace workstation
