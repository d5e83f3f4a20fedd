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

// The level (1 to 30) of a 32-level power histogram below which all but about `target`
// of the counts lie, counted down from the top; the scale of the lag products.
int32_t RobustTopLevel(const std::array<int32_t, 32>& histogram, int32_t target);

// The scale that gives a typical product of samples re, im (count of them) a magnitude of
// 16: from the robust top of their powers, below which all but `share` of them lie. Leaves
// each sample's power in power and their 32-level histogram in histogram.
float RobustProductScale(const float* re, const float* im, int32_t count, float* power,
                         std::array<int32_t, 32>& histogram, double share);

// The features of the coarse and polar pictures over n products.
AcfFeatures AcfFeaturesOf(const AcfWork& work, const AcfPicture& polar, int32_t n);

} // namespace recognition
