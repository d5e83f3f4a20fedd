#pragma once

#include <array>
#include <cstddef>

#include "common/receiver_records.h"

// The records a receiver's replies hand to the workstation by address: per
// receiver and per kind a ring of 16, so that a record stays intact until 16 more
// replies of its kind and receiver have come, as a data block does.
namespace usbpellor {

using SelfTestText = std::array<char, plrm1::kSelfTestTextMax + 1>;

template <class Record>
class RecordRing {
public:
    // Copies the record, whole, into the next slot and answers that slot.
    const Record& put(const Record& record) {
        Record& slot = slots_[next_];
        next_ = (next_ + 1) % slots_.size();
        slot = record;
        return slot;
    }

private:
    std::array<Record, plrm1::kDataRingSize> slots_{};
    size_t next_ = 0;
};

struct RecordRings {
    RecordRing<TPlrM1State> state;
    RecordRing<TDecodData> decod;
    RecordRing<SelfTestText> selfTest;
    RecordRing<TPlrM1StopScan> stopScan;
};

} // namespace usbpellor
