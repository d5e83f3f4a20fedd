#include "tools/reference_builder/reference_set_builder.h"

namespace reference_builder {

SetFiles buildReferenceSet(const std::filesystem::path& scratch) {
    SpectraSource source(scratch);
    std::vector<TrainedClass> classes;
    for (const ClassDefinition& c : modelClasses()) {
        classes.push_back(trainClass(c, bandTrainingJobs(c), source));
    }
    const ClassDefinition& sideband = sidebandReference();
    return setText(classes, trainClass(sideband, bandTrainingJobs(sideband), source));
}

} // namespace reference_builder
