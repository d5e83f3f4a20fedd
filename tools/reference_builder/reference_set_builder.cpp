#include "tools/reference_builder/reference_set_builder.h"

#include "tools/reference_builder/outside_catalogue.h"

namespace reference_builder {

namespace {

// The ratios the outside-made training jobs are made at.
const std::vector<double> kOutsideTrainingSnrDb = {10.0, 25.0, 40.0};

// The band's jobs of the class and the training part's outside-made jobs of it, all for
// the region.
TrainingJobs mixedTrainingJobs(const ClassDefinition& definition,
                               const std::vector<OutsideJob>& outside, OutsideAudio& audio) {
    TrainingJobs jobs = bandTrainingJobs(definition);
    for (const OutsideJob& job : outside) {
        if (job.recipe.expected == definition.slot) {
            jobs.domain.push_back([&audio, job] { return audio.jobSamples(job); });
        }
    }
    return jobs;
}

// The sideband reference's model is the outside speech alone, upper sideband with its
// audio band centred on the tuned frequency and well over the noise: the band's voice is
// one synthetic spectrum and would teach the model its shape. Its region takes every
// outside speech job of either sideband, and the band's voice as the band sends it.
TrainingJobs sidebandTrainingJobs(const std::vector<OutsideJob>& outside, OutsideAudio& audio) {
    TrainingJobs band = bandTrainingJobs(sidebandReference());
    TrainingJobs jobs;
    jobs.domain = band.model;
    jobs.domain.insert(jobs.domain.end(), band.domain.begin(), band.domain.end());
    for (const OutsideJob& job : outside) {
        if (job.recipe.expected != kBuiltIns.ssb) {
            continue;
        }
        TrainingJob samples = [&audio, job] { return audio.jobSamples(job); };
        const bool upper = job.recipe.placement.sideband == Sideband::Upper;
        if (upper && job.offsetHz == 0 && job.snrDb > 20) {
            jobs.model.push_back(samples);
        } else {
            jobs.domain.push_back(samples);
        }
    }
    return jobs;
}

} // namespace

SetFiles buildReferenceSet(const std::filesystem::path& scratch) {
    SpectraSource source(scratch);
    OutsideAudio audio(scratch / "outside-audio");
    const std::vector<OutsideJob> outside =
        outsideJobs(OutsidePart::Training, kOutsideTrainingSnrDb);
    std::vector<TrainedClass> classes;
    for (const ClassDefinition& c : modelClasses()) {
        classes.push_back(trainClass(c, mixedTrainingJobs(c, outside, audio), source));
    }
    const ClassDefinition& sideband = sidebandReference();
    return setText(classes, trainClass(sideband, sidebandTrainingJobs(outside, audio), source));
}

} // namespace reference_builder
