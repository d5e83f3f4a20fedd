#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

// What the analysis measured of the part that gave a job its result beyond what the posted
// record carries: a class's keying test posts the class's number as the shift, as a host
// relies on, and the spacing it measured stays here. The library keeps each channel's
// latest for its own tools, which link it; a host of the shared object sees the posted
// record only.
namespace recognition {

struct PartFigures {
    int32_t MeasuredSpacing = 0; // Hz; 0 where no spacing was measured
};

// Each channel's latest figures: written by its analysis thread before the result is
// posted, read on the host's thread once the result has come.
class PartFiguresBoard {
public:
    // While no analysis thread runs.
    void resize(size_t channels) {
        const std::lock_guard lock(lock_);
        latest_.assign(channels, PartFigures{});
    }

    void post(int32_t channel, const PartFigures& figures) {
        const std::lock_guard lock(lock_);
        if (channel >= 0 && static_cast<size_t>(channel) < latest_.size()) {
            latest_[static_cast<size_t>(channel)] = figures;
        }
    }

    PartFigures latest(int32_t channel) const {
        const std::lock_guard lock(lock_);
        return channel >= 0 && static_cast<size_t>(channel) < latest_.size()
                   ? latest_[static_cast<size_t>(channel)]
                   : PartFigures{};
    }

private:
    mutable std::mutex lock_;
    std::vector<PartFigures> latest_;
};

} // namespace recognition
