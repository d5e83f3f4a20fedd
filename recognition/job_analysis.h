#pragma once

#include "recognition/analysis_fields.h"
#include "recognition/analysis_stages.h"

// The analysis of a job as far as its stages go: the fading detection and the job's
// averaged spectrum. The result names no class until a stage has decided one.
namespace recognition {

void AnalyseJob(const JobSamples& job, TRecognResult& result, FftEngines engines);

} // namespace recognition
