#pragma once

#include "recognition/analysis_fields.h"
#include "recognition/reference_classes.h"
#include "recognition/spectra.h"

#include <cstdint>
#include <optional>
#include <span>

// What the library's own front end makes of a job, for training: the fading detection,
// then the normalised spectrum of the longest part, and for classes with a reference
// spectrum the part's 400-bin spectrum once filtered to the class's band, and how well a
// model fits the part, as the class path measures it.
namespace reference_builder {

struct JobSpectra {
    recognition::SpectrumRow normSpec{};
    float energy = 0;
    int32_t bandLo = 0;
    int32_t bandHi = 0;
    recognition::WideSpectrum wide{};
    float cosB = 0;
};

// Runs the stages on `f` as the analysis thread does for its parts; nothing when no
// part is long enough for the class path. `filterBandHz` 0 leaves `wide` empty; the fit is
// the best of `models` (none: no fit), as the sideband test takes the better of its two.
std::optional<JobSpectra>
longestPartSpectra(recognition::AnalysisFields& f, float filterBandHz,
                   std::span<const recognition::TTransmissionClass> models);

} // namespace reference_builder
