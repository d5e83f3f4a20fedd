/*
 * Formats each log line with a local time of day to the millisecond and the prefix "plnsim ", then
 * hands it to the sink or to standard error under the mutex, so lines from one SimLog never
 * interleave. Frame lines pass only when verbose; describeFrame trims trailing zeros before the
 * frame becomes text.
 */
#include "driver/sim/sim_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "common/frame_text.h"

namespace plnsim {

SimLog::SimLog(bool verbose, Sink sink) : verbose_(verbose), sink_(std::move(sink)) {}

void SimLog::event(std::string_view text) {
    write(text);
}

void SimLog::frame(std::string_view text) {
    if (verbose_) {
        write(text);
    }
}

void SimLog::write(std::string_view text) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // to_time_t drops the fraction of a second, so the milliseconds come from the remainder modulo
    // 1000.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d ", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(ms));
    const std::string line = std::string(stamp) + "plnsim " + std::string(text);
    const std::lock_guard lock(mutex_);
    if (sink_) {
        sink_(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

std::string describeFrame(std::span<const uint8_t> frame) {
    size_t end = frame.size();
    // Only trailing zeros go; an all-zero frame reaches frameAsText as an empty span.
    while (end > 0 && frame[end - 1] == 0) {
        --end;
    }
    return plrm1::frameAsText(frame.first(end));
}

} // namespace plnsim
