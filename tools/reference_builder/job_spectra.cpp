/*
 * Runs the library's fading detection on a job and picks its longest long part. It copies that
 * part's normalised spectrum, energy and band, plus the best model fit, and can add its filtered
 * 1024-point average spectrum.
 */
#include "tools/reference_builder/job_spectra.h"

#include "recognition/class_model_fit.h"
#include "recognition/signal_conditioning.h"

#include <algorithm>

namespace reference_builder {

std::optional<JobSpectra>
longestPartSpectra(recognition::AnalysisFields& f, float filterBandHz,
                   std::span<const recognition::TTransmissionClass> models) {
    recognition::DetectFading(f);
    // Ties keep the earlier part, because only a strictly longer part replaces it.
    int32_t longest = -1;
    for (int32_t p = 0; p < f.FPartCount; ++p) {
        if (recognition::IsLongPart(f, p) &&
            (longest < 0 ||
             recognition::PartSamples(f, p) > recognition::PartSamples(f, longest))) {
            longest = p;
        }
    }
    if (longest < 0) {
        return std::nullopt;
    }
    const int32_t start = f.FPartStart[static_cast<size_t>(longest)];
    const int32_t end = f.FPartEnd[static_cast<size_t>(longest)];
    // The part bounds are sample indices, divided by 256 for the spectrum routine.
    recognition::GetPartialNormSp(f, start / 256, end / 256);
    JobSpectra spectra;
    spectra.normSpec = f.FNormSpec;
    spectra.energy = f.FEnergy;
    spectra.bandLo = f.FBandLo;
    spectra.bandHi = f.FBandHi;
    // cosB starts at 0 and keeps the best fit, so an empty models list leaves it at 0.
    for (const recognition::TTransmissionClass& model : models) {
        recognition::ClassMatch match;
        recognition::SpPatternMatch(f, model, match);
        spectra.cosB = std::max(spectra.cosB, match.MatchCosB);
    }
    // The part, its bandwidth and a zero shift are set before equalising and filtering; normSpec
    // was already copied, so filtering leaves it unchanged.
    if (filterBandHz > 0) {
        f.FPart = longest;
        f.FParts[static_cast<size_t>(longest)].Bandwidth = filterBandHz;
        f.FFreqShift = 0;
        int32_t length = end - start;
        recognition::PartEqualizer(f, 1, start, length);
        recognition::PartFilter(f, 1, start, length);
        recognition::AverageSpectrum1024(f.fft.EJFFT1024, f.FFiltI.data() + start,
                                         f.FFiltQ.data() + start, spectra.wide, length);
    }
    return spectra;
}

} // namespace reference_builder
