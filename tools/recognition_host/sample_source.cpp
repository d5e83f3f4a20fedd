/*
 * Provides the host's two sample sources behind SampleSource. One is a synthetic band heard
 * through a receiver shape, which never runs out. The other is an .ifs recording, read block by
 * block after its header. The factory functions check the scene, the header and the rate, and
 * return null with `error` set instead of a source.
 */
#include "tools/recognition_host/sample_source.h"

#include "common/ifs_header.h"
#include "driver/band/band.h"

#include <cstring>
#include <fstream>

namespace recognition_host {

namespace {

class BandSource : public SampleSource {
public:
    // The rate follows the tuned frequency through band::sampleRateAt; the shape is set once and
    // reused for every block.
    BandSource(band::Scene scene, int32_t frequencyHz, int32_t bandHz)
        : sampler_(std::move(scene)), rate_(static_cast<float>(band::sampleRateAt(frequencyHz))) {
        shape_.tunedHz = frequencyHz;
        shape_.bandIfHz = bandHz;
    }
    float sampleRate() const override { return rate_; }
    bool nextBlock(std::span<recognition::TIQ, 1024> block) override {
        std::array<TIQ, 1024> samples;
        sampler_.nextBlock(shape_, samples);
        // The band yields its own TIQ type, so each sample is copied field by field into the
        // library's.
        for (size_t k = 0; k < block.size(); ++k) {
            block[k] = {samples[k].Re, samples[k].Im};
        }
        return true;
    }

private:
    band::BandSampler sampler_;
    band::ReceiverShape shape_;
    float rate_;
};

class RecordingSource : public SampleSource {
public:
    RecordingSource(std::ifstream file, const THeaderFile& header)
        : file_(std::move(file)), rate_(header.FreqSampling), left_(header.Size) {}
    float sampleRate() const override { return rate_; }
    bool nextBlock(std::span<recognition::TIQ, 1024> block) override {
        // left_ counts samples, not bytes, and a tail shorter than one block is never read: a
        // recording of 22528 samples gives exactly 22 blocks.
        if (left_ < static_cast<int64_t>(block.size())) {
            return false;
        }
        file_.read(reinterpret_cast<char*>(block.data()),
                   static_cast<std::streamsize>(block.size_bytes()));
        left_ -= static_cast<int64_t>(block.size());
        // A file shorter than its header claims fails here, through the stream state, not through
        // the count.
        return static_cast<bool>(file_);
    }

private:
    std::ifstream file_;
    float rate_;
    int64_t left_;
};

} // namespace

bool isReceiverRate(float rate) {
    // Written so that NaN fails too.
    return rate >= kLowestReceiverRate && rate <= kHighestReceiverRate;
}

std::unique_ptr<SampleSource> bandSource(const std::string& sceneFile, int32_t frequencyHz,
                                         int32_t bandHz, std::string& error) {
    band::Scene scene = band::defaultScene();
    if (!sceneFile.empty()) {
        auto loaded = band::loadSceneFile(sceneFile, error);
        if (!loaded) {
            return nullptr;
        }
        scene = std::move(*loaded);
    }
    return std::make_unique<BandSource>(std::move(scene), frequencyHz, bandHz);
}

std::unique_ptr<SampleSource> recordingSource(const std::string& ifsFile, std::string& error) {
    std::ifstream file(ifsFile, std::ios::binary);
    THeaderFile header{};
    // A file that cannot be opened fails here too, because a read from a failed stream fails.
    if (!file.read(reinterpret_cast<char*>(&header), sizeof header)) {
        error = "cannot read the header of " + ifsFile;
        return nullptr;
    }
    // kIfsMagic is compared over its whole size; a negative sample count is refused as well, since
    // left_ is compared against block sizes.
    if (std::memcmp(header.ID, kIfsMagic, sizeof kIfsMagic) != 0 || header.Size < 0) {
        error = ifsFile + " is no .ifs recording";
        return nullptr;
    }
    if (!isReceiverRate(header.FreqSampling)) {
        error = ifsFile + ": the sample rate " + std::to_string(header.FreqSampling) +
                " is not one a receiver gives (" + std::to_string(kLowestReceiverRate) + " to " +
                std::to_string(kHighestReceiverRate) + ")";
        return nullptr;
    }
    // The stream moves into the source positioned just past the header, where the samples start.
    return std::make_unique<RecordingSource>(std::move(file), header);
}

} // namespace recognition_host
