#pragma once

#include "platform/core/handles.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The driver without the library: receivers opened and read the way the link library
// reads them (a reply read always outstanding; on each data announcement a data read;
// blocks taken in order on data ready), on one thread that waits on all their reply and
// data events. The driver's side of the benchmarks that set the library or a plain
// socket against it.
namespace bench {

class DirectReader {
public:
    using OnBlock = std::function<void(int receiver, const uint8_t* block)>;

    // Opens receivers 0 to count-1; throws when the driver is not installed beside the
    // program or goes quiet.
    DirectReader(int count, OnBlock onBlock);
    ~DirectReader();

    // Serves the events until at least one more block has come in.
    void takeBlocks();

private:
    class Device;

    OnBlock onBlock_;
    std::vector<std::unique_ptr<Device>> devices_;
    std::vector<platform::Handle> waited_;
    uint64_t blocks_ = 0;
};

} // namespace bench
