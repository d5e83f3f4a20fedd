#pragma once

#include "common/receiver_codes.h"
#include "common/receiver_records.h"

#include <array>
#include <cstdint>

// The data blocks the receiver link library hands over, taken as copies when the window
// comes to them. A block whose slot the library has filled again meanwhile (the window
// fell 16 blocks behind) is dropped rather than shown or recorded in place of the one
// announced. The drops of one receiver make one loss until the window has caught up, a
// whole ring of blocks come through in a row; the loss is reported with that block. A window
// that stays behind (a flooding receiver) so tells one loss, not one for every block.
namespace workstation {

class DataBlockTaker {
public:
    struct Taken {
        bool dropped = false;
        const TPlrM1Data* block = nullptr; // this object's copy of a numbered block
        int32_t lostBefore = 0;            // the loss this block ends, 0 for none
    };

    // For an EV_DATA notification; valid until the next call. A notification without a
    // block number is taken as it stands.
    Taken take(int32_t nRpu, uintptr_t wParam, intptr_t lParam);
    // Every block of the receiver dropped so far.
    int64_t lostBlocks(int32_t nRpu) const;

private:
    // Blocks taken whole in a row that end a loss: the ring's length, after which none of
    // the blocks handed on could still be overtaken.
    static constexpr int32_t kCaughtUp = 16;

    TPlrM1Data copy_{};
    std::array<int32_t, plrm1::kRpuCount> lostInLoss_{};
    std::array<int32_t, plrm1::kRpuCount> wholeSinceDrop_{};
    std::array<int64_t, plrm1::kRpuCount> lostTotal_{};
};

} // namespace workstation
