#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Whether the records that one receiver hands to the window by address (one kind:
// data blocks, or states) stay intact until 16 more of that kind have come: each
// record is copied when its message is dispatched and compared again when the
// 15th message after it is dispatched, and no address may come back within 16
// messages. Only the record 16 after it may refill a slot, and it may already be
// under way while the window looks: a change is no fault once that record is
// posted at the same address.
namespace usbpellor::testing {

class RecordWatch {
public:
    // The record address of message number `index` of this kind and receiver
    // (counted from 0) once it has been posted; with `wait` the caller may wait a
    // while for it.
    using PostedProbe = std::function<std::optional<const void*>(uint64_t index, bool wait)>;

    RecordWatch(std::string kind, size_t recordSize, PostedProbe posted)
        : kind_(std::move(kind)), size_(recordSize), posted_(std::move(posted)) {}

    // Message number `index` of this kind is dispatched with this record.
    void onDispatch(uint64_t index, const void* record);

    const std::vector<std::string>& faults() const { return faults_; }
    // Records compared 15 messages later and found intact.
    uint64_t compared() const { return compared_; }
    // Records not compared because the record that refills their slot had come.
    uint64_t refilled() const { return refilled_; }

private:
    struct Copy {
        const void* record;
        std::vector<uint8_t> bytes;
    };

    bool refillPosted(uint64_t index, const void* record, bool wait) const;
    void check(uint64_t index, const Copy& copy);
    void checkAddress(uint64_t index, const void* record);

    std::string kind_;
    size_t size_;
    PostedProbe posted_;
    std::map<uint64_t, Copy> copies_;
    std::deque<const void*> recentAddresses_;
    std::vector<std::string> faults_;
    uint64_t compared_ = 0;
    uint64_t refilled_ = 0;
};

} // namespace usbpellor::testing
