#pragma once

#include "recognition/recognition_records.h"

#include <memory>
#include <span>
#include <string>

// Where the host's samples come from: a station of the synthetic band as a receiver
// tuned to it hears it, or an ".ifs" recording.
namespace recognition_host {

class SampleSource {
public:
    virtual ~SampleSource() = default;
    virtual float sampleRate() const = 0;
    // The next 1024 samples; false when the source has run out.
    virtual bool nextBlock(std::span<recognition::TIQ, 1024> block) = 0;
};

// The rates a recording may carry: the receivers' two sample clocks (11025.705 and
// 11031.539 a second) with half a percent either side for a rate written rounded. A job at
// any other rate, infinite or nearly 0 among them, would never gather its samples.
inline constexpr float kLowestReceiverRate = 10970.0f;
inline constexpr float kHighestReceiverRate = 11087.0f;
bool isReceiverRate(float rate);

// Null with a readable error when the scene or the recording cannot be had, or the
// recording's rate is not a receiver's.
std::unique_ptr<SampleSource> bandSource(const std::string& sceneFile, int32_t frequencyHz,
                                         int32_t bandHz, std::string& error);
std::unique_ptr<SampleSource> recordingSource(const std::string& ifsFile, std::string& error);

} // namespace recognition_host
