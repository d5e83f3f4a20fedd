#pragma once

#include "recognition/analysis_fields.h"

#include <array>
#include <cstdint>

// PartAKF: how a part's samples relate to themselves FLag samples later. The lag products
// a·conj(b), scaled so that a typical one has magnitude 16, are counted in the result's
// Acf picture (real by imaginary part), its 16 by 16 coarse form and a phase by magnitude
// picture, from which the fourteen features of the modulation tests follow.
namespace recognition {

// Samples start .. start+count−1 of the raw (target 0) or filtered samples; count comes
// back reduced by the lag (never below 0).
void PartAKF(AnalysisFields& f, int32_t target, int32_t start, int32_t& count);

// The features of the coarse and polar pictures over n products.
AcfFeatures AcfFeaturesOf(const AcfWork& work, const AcfPicture& polar, int32_t n);

} // namespace recognition
