#include "tools/reference_builder/reference_set_builder.h"

#include "tools/reference_builder/outside_catalogue.h"

namespace reference_builder {

namespace {

// The ratios the outside-made training jobs are made at.
const std::vector<double> kOutsideTrainingSnrDb = {10.0, 25.0, 40.0};

// The band's jobs of the class and the training part's outside-made jobs of it: the
// model from those near the tuned frequency and well over the noise, the region from all.
TrainingJobs mixedTrainingJobs(const ClassDefinition& definition,
                               const std::vector<OutsideJob>& outside, OutsideAudio& audio) {
    TrainingJobs jobs = bandTrainingJobs(definition);
    const bool sideband = definition.name == sidebandReference().name;
    for (const OutsideJob& job : outside) {
        // The sideband model is upper voice; the library mirrors it for lower.
        const bool ofClass = sideband ? job.recipe.expected == kBuiltIns.ssb &&
                                            job.recipe.placement.sideband == Sideband::Upper
                                      : job.recipe.expected == definition.slot;
        if (!ofClass) {
            continue;
        }
        TrainingJob samples = [&audio, job] { return audio.jobSamples(job); };
        if (sideband && job.offsetHz == 0 && job.snrDb > 20) {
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
    return setText(classes,
                   trainClass(sideband, mixedTrainingJobs(sideband, outside, audio), source));
}

} // namespace reference_builder
