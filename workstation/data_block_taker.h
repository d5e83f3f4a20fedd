#pragma once

#include "common/receiver_codes.h"
#include "common/receiver_records.h"

#include <array>
#include <cstdint>

// The data blocks the receiver link library hands over, taken as copies when the window
// comes to them. A block whose slot the library has filled again meanwhile (the window
// fell 16 blocks behind) is dropped rather than shown or recorded in place of the one
// announced; the drops of one receiver in a row make one loss, reported when its next
// block comes through.
namespace workstation {

class DataBlockTaker {
public:
    struct Taken {
        bool dropped = false;
        const TPlrM1Data* block = nullptr; // this object's copy of a numbered block
        int32_t lostBefore = 0;            // the loss that this block ends, 0 for none
    };

    // For an EV_DATA notification; valid until the next call. A notification without a
    // block number is taken as it stands.
    Taken take(int32_t nRpu, uintptr_t wParam, intptr_t lParam);
    // Every block of the receiver dropped so far.
    int64_t lostBlocks(int32_t nRpu) const;

private:
    TPlrM1Data copy_{};
    std::array<int32_t, plrm1::kRpuCount> lostInRow_{};
    std::array<int64_t, plrm1::kRpuCount> lostTotal_{};
};

} // namespace workstation
