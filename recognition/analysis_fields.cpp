/*
 * Binds one job's samples, power figures, result and FFT engines into the analysis fields. The
 * filtered buffers are sized like the raw ones.
 */
#include "recognition/analysis_fields.h"

namespace recognition {

// For example, 1000 raw samples give 3 spectrum rows, dropping the remainder.
AnalysisFields::AnalysisFields(const JobSamples& job, TRecognResult& result, FftEngines engines)
    : FTask(job.task), sampleRate(job.sampleRate), FResult(result), fft(engines), FRawI(job.rawI),
      FRawQ(job.rawQ), FPower(job.power), FFiltI(job.rawI.size()), FFiltQ(job.rawQ.size()),
      FTotalSamples(static_cast<int32_t>(job.rawI.size())), FEnergy(job.energy),
      FPowerSum(job.powerSum), FBlockCount(job.blockCount), FSpecRows(job.rawI.size() / 256) {}

} // namespace recognition
