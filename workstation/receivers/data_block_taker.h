#pragma once

#include "common/receiver_codes.h"
#include "common/receiver_records.h"

#include <array>
#include <cstdint>
#include <optional>

// The data blocks the receiver link library hands over, taken as copies when the window
// comes to them. A block whose slot the library has filled again meanwhile (the window
// fell 16 blocks behind) is dropped rather than shown or recorded in place of the one
// announced. Every drop is counted at once; the log is told with the next block handed on,
// at most once a second, of all the blocks dropped since it was last told: a stall tells one
// line, and a window that stays behind (a flooding receiver) one a second, not one a block.
namespace workstation {

class DataBlockTaker {
public:
    struct Taken {
        bool dropped = false;
        const TPlrM1Data* block = nullptr; // this object's copy of a numbered block
        int32_t lostToTell = 0;            // dropped since the last told, to tell now; or 0
    };

    // For an EV_DATA notification; valid until the next call. A notification without a
    // block number is taken as it stands.
    Taken take(int32_t nRpu, uintptr_t wParam, intptr_t lParam);
    // Counts a block of the receiver as dropped: also one the library will never hand over
    // because it refused the reply that announced it, so that the gap it leaves is known.
    void countLost(int32_t nRpu);
    // Every block of the receiver dropped so far.
    int64_t lostBlocks(int32_t nRpu) const;

private:
    // The shortest time between two tellings of one receiver's losses.
    static constexpr uint64_t kTellEveryMs = 1000;

    TPlrM1Data copy_{};
    std::array<int32_t, plrm1::kRpuCount> lostUntold_{};
    std::array<std::optional<uint64_t>, plrm1::kRpuCount> toldAtMs_{};
    std::array<int64_t, plrm1::kRpuCount> lostTotal_{};
};

} // namespace workstation
