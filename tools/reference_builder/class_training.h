#pragma once

#include "tools/reference_builder/class_alphabet.h"
#include "tools/reference_builder/job_spectra.h"
#include "tools/reference_builder/library_runner.h"
#include "tools/reference_builder/transmissions.h"

#include "recognition/self_wnd.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

// Training one class from the band's transmissions through the library's front end:
// the spectrum model and its window, the region of (cos B, E) the class's own jobs
// fall in, and for the classes that need it the reference spectrum.
namespace reference_builder {

constexpr int32_t kCosLevels = 4;

struct ReferenceSpectrumText {
    int32_t count = 0;
    std::vector<float> values; // already at the precision they are stored with
    float energy = 0;
};

struct TrainedClass {
    ClassDefinition definition;
    std::array<int16_t, 101> model{}; // ×10000, the 101st unused
    int32_t startBin = 0;
    int32_t binCount = 0;
    float eMin = 0;
    float eMax = 0;
    float cosMin = 0;
    float cosMax = 0;
    std::array<float, kCosLevels + 1> eMinByCos{};
    std::array<float, kCosLevels + 1> eMaxByCos{};
    std::optional<ReferenceSpectrumText> reference;
};

// Jobs through the library's entry point with training stages in place of its own
// analysis: each job's spectra come back with its result.
class SpectraSource {
public:
    explicit SpectraSource(const std::filesystem::path& folder);

    // Nothing when no part was long enough for the class path. No `models`: no fit.
    std::optional<JobSpectra> spectra(const std::vector<recognition::TIQ>& samples,
                                      float filterBandHz,
                                      std::span<const recognition::TTransmissionClass> models);

private:
    recognition::TFormServ service_{[](int32_t) {}};
    std::mutex mutex_; // the stages run on the channel's thread
    float filterBandHz_ = 0;
    std::span<const recognition::TTransmissionClass> models_;
    std::optional<JobSpectra> captured_;
    LibraryRunner runner_;
};

// A training job's samples, made when the job runs.
using TrainingJob = std::function<std::vector<recognition::TIQ>()>;

struct TrainingJobs {
    // Near the tuned frequency: the spectrum model, its window and the reference spectrum.
    std::vector<TrainingJob> model;
    // Across offsets and ratios: with the model's own, the region of (cos B, E).
    std::vector<TrainingJob> domain;
};

// The band's transmissions of the class from its fixed seeds.
TrainingJobs bandTrainingJobs(const ClassDefinition& definition);

TrainedClass trainClass(const ClassDefinition& definition, const TrainingJobs& jobs,
                        SpectraSource& source);

} // namespace reference_builder
