#include "tools/reference_builder/class_training.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace reference_builder {

namespace {

constexpr int kModelJobs = 6;
constexpr int kDomainJobs = 10;
// The offsets the domain is trained over, either side of the tuned frequency: the
// model must be found wherever the operator tuned near the signal.
constexpr double kOffsetSpanHz = 300;
// Sideband speech is tuned by ear, and anywhere its voice still sits inside the receiver's
// IF it is heard: its region must hold speech that far off.
constexpr double kSidebandOffsetSpanHz = 900;
// The usability test refuses a part whose spectrum's energy is over this.
constexpr float kUsableEnergyLimit = 32.0f;
constexpr int32_t kSearchBins = 7; // about 300 Hz at 11025 / 256 Hz a bin
constexpr float kModelFloor = 0.05f;
constexpr int32_t kWindowMargin = 2;
constexpr int32_t kMostReferenceBins = 340;

uint64_t jobSeed(const ClassDefinition& c, int job) {
    return 1000u * static_cast<uint64_t>(c.slot + 1) + static_cast<uint64_t>(job);
}

float floorTo(double value, double step) {
    return static_cast<float>(std::floor(value / step) * step);
}

float ceilTo(double value, double step) {
    return static_cast<float>(std::ceil(value / step) * step);
}

float roundTo(double value, double step) {
    return static_cast<float>(std::round(value / step) * step);
}

// The window where the mean spectrum stands above the floor, with a margin, inside the
// band window and narrow enough to leave the offset search room.
void chooseWindow(TrainedClass& trained, const std::array<double, 100>& mean, int32_t lo,
                  int32_t hi) {
    if (trained.definition.name == sidebandReference().name) {
        trained.startBin = kSidebandStartBin;
        trained.binCount = kSidebandBinCount;
        return;
    }
    int32_t first = hi;
    int32_t last = lo;
    for (int32_t k = lo; k <= hi; ++k) {
        if (mean[static_cast<size_t>(k)] > kModelFloor) {
            first = std::min(first, k);
            last = std::max(last, k);
        }
    }
    if (first > last) {
        throw std::runtime_error(trained.definition.name + ": no model above the floor");
    }
    first = std::max(lo, first - kWindowMargin);
    last = std::min(hi, last + kWindowMargin);
    const int32_t widest = hi - lo + 1 - 2 * kSearchBins;
    while (last - first + 1 > widest) {
        // Trim the weaker end first.
        if (mean[static_cast<size_t>(first)] <= mean[static_cast<size_t>(last)]) {
            ++first;
        } else {
            --last;
        }
    }
    trained.startBin = first;
    trained.binCount = last - first + 1;
}

void chooseDomain(TrainedClass& trained, const std::vector<std::pair<float, float>>& points) {
    if (points.empty()) {
        throw std::runtime_error(trained.definition.name + ": no job long enough to train on");
    }
    float lowCos = 1;
    float highCos = 0;
    float lowE = points.front().second;
    float highE = lowE;
    for (const auto& [cosB, e] : points) {
        lowCos = std::min(lowCos, cosB);
        highCos = std::max(highCos, cosB);
        lowE = std::min(lowE, e);
        highE = std::max(highE, e);
    }
    trained.cosMin = floorTo(std::max(0.0, lowCos - 0.03), 0.001);
    trained.cosMax = ceilTo(std::min(1.0, highCos + 0.02), 0.001);
    trained.eMin = floorTo(0.85 * lowE, 0.001);
    trained.eMax = ceilTo(1.15 * highE, 0.001);
    const double step = (trained.cosMax - trained.cosMin) / kCosLevels;
    for (int32_t edge = 0; edge <= kCosLevels; ++edge) {
        // The points of the cells on either side of the edge; all of them when none.
        const double from = trained.cosMin + (edge - 1) * step;
        const double to = trained.cosMin + (edge + 1) * step;
        float edgeLow = 0;
        float edgeHigh = 0;
        bool any = false;
        for (const auto& [cosB, e] : points) {
            if (cosB >= from && cosB <= to) {
                edgeLow = any ? std::min(edgeLow, e) : e;
                edgeHigh = any ? std::max(edgeHigh, e) : e;
                any = true;
            }
        }
        if (!any) {
            edgeLow = lowE;
            edgeHigh = highE;
        }
        trained.eMinByCos[static_cast<size_t>(edge)] = floorTo(0.9 * edgeLow, 0.001);
        trained.eMaxByCos[static_cast<size_t>(edge)] = ceilTo(1.1 * edgeHigh, 0.001);
    }
}

// The mean filtered 400-bin spectrum, cut to the class's band and a margin around the
// middle, where the correlation centres it.
ReferenceSpectrumText referenceSpectrum(const std::vector<recognition::WideSpectrum>& spectra,
                                        int32_t bandHz) {
    const double binHz = jobSampleRate() / 1024.0;
    const auto n = std::min<int32_t>(kMostReferenceBins,
                                     static_cast<int32_t>(std::lround(bandHz / binHz)) + 20);
    ReferenceSpectrumText reference;
    reference.count = n;
    const int32_t first = (recognition::kWideSpectrumBins - n) / 2;
    for (int32_t k = 0; k < n; ++k) {
        double sum = 0;
        for (const recognition::WideSpectrum& s : spectra) {
            sum += s[static_cast<size_t>(first + k)];
        }
        const float value = roundTo(sum / static_cast<double>(spectra.size()), 0.0001);
        reference.values.push_back(value);
        reference.energy += value * value;
    }
    return reference;
}

// The model as the library holds it once loaded, with no energy gate, for fitting.
recognition::TTransmissionClass fittingRecord(const TrainedClass& trained) {
    recognition::TTransmissionClass record;
    record.StartBin = trained.startBin;
    record.BinCount = trained.binCount;
    for (size_t k = 0; k < record.Model.size(); ++k) {
        record.Model[k] = static_cast<float>(trained.model[k]) / 10000.0f;
        record.ModelEnergy += record.Model[k] * record.Model[k];
    }
    record.EMax = std::numeric_limits<float>::max();
    return record;
}

} // namespace

SpectraSource::SpectraSource(const std::filesystem::path& folder)
    : runner_(folder, [this](const recognition::JobSamples& job,
                             recognition::TRecognResult& result) {
          recognition::AnalysisFields f(
              job, result,
              recognition::FftEngines{service_.EJFFT256, service_.EJFFT1024, service_.EJFFT128});
          std::lock_guard lock(mutex_);
          captured_ = longestPartSpectra(f, filterBandHz_, models_);
      }) {}

std::optional<JobSpectra>
SpectraSource::spectra(const std::vector<recognition::TIQ>& samples, float filterBandHz,
                       std::span<const recognition::TTransmissionClass> models) {
    {
        std::lock_guard lock(mutex_);
        filterBandHz_ = filterBandHz;
        models_ = models;
        captured_.reset();
    }
    if (!runner_.run(samples)) {
        throw std::runtime_error("the recognition library gave no result for a training job");
    }
    std::lock_guard lock(mutex_);
    return captured_;
}

TrainingJobs bandTrainingJobs(const ClassDefinition& definition) {
    TrainingJobs jobs;
    const auto bandJob = [](const TransmissionJob& job) -> TrainingJob {
        return [job] { return transmissionSamples(job); };
    };
    for (int j = 0; j < kModelJobs; ++j) {
        jobs.model.push_back(bandJob(
            {definition.signal, 0.0, 15.0 + 25.0 * j / (kModelJobs - 1), jobSeed(definition, j)}));
    }
    const double span =
        definition.name == sidebandReference().name ? kSidebandOffsetSpanHz : kOffsetSpanHz;
    for (int j = 0; j < kDomainJobs; ++j) {
        const double offset = -span + 2.0 * span * j / (kDomainJobs - 1);
        const double snr = 10.0 + 30.0 * ((j * 7) % kDomainJobs) / (kDomainJobs - 1);
        jobs.domain.push_back(
            bandJob({definition.signal, offset, snr, jobSeed(definition, kModelJobs + j)}));
    }
    return jobs;
}

TrainedClass trainClass(const ClassDefinition& definition, const TrainingJobs& jobs,
                        SpectraSource& source) {
    TrainedClass trained;
    trained.definition = definition;
    const float filterBand =
        definition.hasReferenceSpectrum() ? static_cast<float>(definition.bandHz) : 0.0f;
    // Each job's samples once: the model's jobs are fitted again for the region.
    std::vector<std::vector<recognition::TIQ>> modelSamples;
    for (const TrainingJob& job : jobs.model) {
        modelSamples.push_back(job());
    }
    std::vector<JobSpectra> spectra;
    std::vector<recognition::WideSpectrum> wide;
    for (const auto& samples : modelSamples) {
        if (auto each = source.spectra(samples, filterBand, {})) {
            spectra.push_back(*each);
            wide.push_back(each->wide);
        }
    }
    if (spectra.empty()) {
        throw std::runtime_error(definition.name + ": no job long enough to train on");
    }
    std::array<double, 100> mean{};
    for (const JobSpectra& job : spectra) {
        for (size_t k = 0; k < 100; ++k) {
            mean[k] += job.normSpec[k] / static_cast<double>(spectra.size());
        }
    }
    chooseWindow(trained, mean, spectra.front().bandLo, spectra.front().bandHi);
    for (int32_t k = trained.startBin; k < trained.startBin + trained.binCount; ++k) {
        trained.model[static_cast<size_t>(k)] = static_cast<int16_t>(
            std::clamp(std::lround(mean[static_cast<size_t>(k)] * 10000.0), 0L, 32767L));
    }
    // The region: the model's own jobs and as many again and more at other offsets and
    // ratios, fitted as the library fits the stored model; the sideband reference as the
    // better of the model and its mirror, as the voice test scores both sidebands. A job the
    // usability test turns away never meets the region: it does not widen it.
    const recognition::TTransmissionClass record = fittingRecord(trained);
    std::vector<recognition::TTransmissionClass> fitted = {record};
    if (definition.name == sidebandReference().name) {
        fitted.push_back(recognition::MirroredSideband(record));
    }
    std::vector<std::pair<float, float>> points;
    const auto fit = [&](const std::vector<recognition::TIQ>& samples) {
        const auto each = source.spectra(samples, 0.0f, fitted);
        if (each && each->energy <= kUsableEnergyLimit) {
            points.emplace_back(each->cosB, each->energy);
        }
    };
    for (const auto& samples : modelSamples) {
        fit(samples);
    }
    for (const TrainingJob& job : jobs.domain) {
        fit(job());
    }
    chooseDomain(trained, points);
    if (filterBand > 0) {
        trained.reference = referenceSpectrum(wide, definition.bandHz);
    }
    return trained;
}

} // namespace reference_builder
