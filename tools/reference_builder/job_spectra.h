#pragma once

#include "recognition/analysis_fields.h"
#include "recognition/reference_classes.h"
#include "recognition/spectra.h"

#include <cstdint>
#include <optional>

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
// part is long enough for the class path. `filterBandHz` 0 leaves `wide` empty, a null
// `model` the fit.
std::optional<JobSpectra> longestPartSpectra(recognition::AnalysisFields& f, float filterBandHz,
                                             const recognition::TTransmissionClass* model);

} // namespace reference_builder
