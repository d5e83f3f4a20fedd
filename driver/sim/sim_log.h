#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

// The simulator's log: one line per event, stamped with the time of day. Events
// (connections, faults, malformed frames) always; every frame only when verbose.
namespace plnsim {

class SimLog {
public:
    using Sink = std::function<void(std::string_view line)>;

    // Lines go to standard error unless a sink takes them.
    explicit SimLog(bool verbose = false, Sink sink = {});

    bool verbose() const { return verbose_; }
    void event(std::string_view text);
    void frame(std::string_view text);

private:
    void write(std::string_view text);

    bool verbose_;
    Sink sink_;
    std::mutex mutex_;
};

// A frame as a log shows it (common/frame_text.h), the zero tail left out.
std::string describeFrame(std::span<const uint8_t> frame);

} // namespace plnsim
