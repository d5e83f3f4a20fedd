#include "recognition/job_analysis.h"

#include "recognition/signal_conditioning.h"
#include "recognition/spectra.h"

namespace recognition {

void AnalyseJob(const JobSamples& job, TRecognResult& result, FftEngines engines) {
    AnalysisFields f(job, result, engines);
    DetectFading(f);
    result.PartCount = static_cast<float>(f.FPartCount);
    AverageSp(f, f.FRawI.data(), f.FRawQ.data(), f.FTotalSamples);
}

} // namespace recognition
