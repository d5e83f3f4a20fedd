#pragma once

#include "recognition/analysis_fields.h"
#include "recognition/reference_classes.h"

#include <cstdint>

// How well a class's spectrum model fits the current part's normalised spectrum, and
// whether that fit and the part's energy lie in the class's own region. The class path
// ranks and accepts its candidates by them, and the sideband speech test of the whole job
// judges the two sideband references the same way.
namespace recognition {

// Fits c's model to FNormSpec over the band window; writes the match figure and offset
// into `match` and answers the bin of the best fit, or 50 when the part's energy lies
// outside the class's range or no model position fits the band.
int32_t SpPatternMatch(const AnalysisFields& f, const TTransmissionClass& c, ClassMatch& match);

// Whether (match figure, energy) lies inside c's own region.
bool ProperDomain(const TTransmissionClass& c, const ClassMatch& match, float energy);

} // namespace recognition
