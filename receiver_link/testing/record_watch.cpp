#include "receiver_link/testing/record_watch.h"

#include <cstring>

#include "receiver_link/testing/sanitizer_reads.h"

namespace usbpellor::testing {

namespace {
// A record's slot is refilled by the record this many messages after it.
constexpr uint64_t kRing = 16;
} // namespace

bool RecordWatch::refillPosted(uint64_t index, const void* record, bool wait) const {
    const auto refill = posted_(index + kRing, wait);
    return refill && *refill == record;
}

void RecordWatch::check(uint64_t index, const Copy& copy) {
    if (refillPosted(index, copy.record, false)) {
        ++refilled_;
        return;
    }
    // The library does not wait for the window: the block that refills this slot
    // may be arriving while the window looks, and a change it makes is judged below
    // by where that block is posted.
    const bool intact =
        withUncountedReads([&] { return std::memcmp(copy.record, copy.bytes.data(), size_) == 0; });
    if (intact) {
        ++compared_;
    } else if (refillPosted(index, copy.record, true)) {
        ++refilled_;
    } else {
        faults_.push_back(kind_ + " " + std::to_string(index) + " changed while only " +
                          std::to_string(kRing - 1) + " more had been handed over");
    }
}

void RecordWatch::checkAddress(uint64_t index, const void* record) {
    for (size_t back = 0; back < recentAddresses_.size(); ++back) {
        if (recentAddresses_[recentAddresses_.size() - 1 - back] == record) {
            faults_.push_back(kind_ + " " + std::to_string(index) + " came at the address of the " +
                              kind_ + " " + std::to_string(back + 1) + " before it");
            break;
        }
    }
    recentAddresses_.push_back(record);
    if (recentAddresses_.size() > kRing - 1) {
        recentAddresses_.pop_front();
    }
}

void RecordWatch::onDispatch(uint64_t index, const void* record) {
    checkAddress(index, record);
    if (index >= kRing - 1) {
        const auto earlier = copies_.find(index - (kRing - 1));
        if (earlier != copies_.end()) {
            check(earlier->first, earlier->second);
            copies_.erase(earlier);
        }
    }
    // A window 16 behind may find the slot refilled already.
    if (refillPosted(index, record, false)) {
        ++refilled_;
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(record);
    copies_.emplace(index, Copy{record, std::vector<uint8_t>(bytes, bytes + size_)});
}

} // namespace usbpellor::testing
