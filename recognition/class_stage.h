#pragma once

#include "recognition/analysis_fields.h"
#include "recognition/reference_classes.h"

#include <cstdint>

// The transmission-class path of one signal part: every admissible class's spectrum model
// is fitted to the part's normalised spectrum, the classes are ranked by that fit, and the
// best three are tried in turn against their own region of fit and energy and their
// individual characteristic. The first that passes both is the part's class.
namespace recognition {

// The individual-characteristic test a class's Modulation chooses. The keyed classes' codes
// are the modulation codes the part then reports; the others name tests, not modulations.
namespace ClassTest {
enum Kind : int32_t {
    ReferenceSpectrum = 0, // the part's spectrum against the class's reference
    AmplitudeKeying = ModulationCode::AmplitudeKeying, // the keying test: speed and spacing
    PhaseKeying = ModulationCode::PhaseKeying,
    FrequencyKeying = ModulationCode::FrequencyKeying,
    SteadyLines = 4,      // the reference spectrum, and eight lines steady or changing
    TwoPhaseSpectrum = 5, // the spectrum of every second sample against the reference
    LaggedProducts = 6,   // the lag-4 products in the centre and on the real axis
};
} // namespace ClassTest

// The class of the current part from `length` samples at `start`; true when a class was
// accepted. The trials shorten `length`.
bool PartExecVP(AnalysisFields& f, const ReferenceAlphabet& alphabet, int32_t start,
                int32_t& length);

// The individual-characteristic test of class c on the current part.
bool IndividChar(AnalysisFields& f, const ReferenceAlphabet& alphabet, const TTransmissionClass& c,
                 const ClassMatch& match, int32_t start, int32_t& length);

// Whether the measured keying fits c's speed (±10 Bd) and spacing (±10 %).
bool KeyingFits(const TTransmissionClass& c, int32_t speed, int32_t shift);

// The eight-line stability test over the spectrum rows first .. end−1.
bool MultiChanEx(const AnalysisFields& f, const TTransmissionClass& c, const ClassMatch& match,
                 int32_t first, int32_t end);

// The figures of the lagged-product test: the share of the lag-4 products in the centre
// of the picture and on its positive real axis, percent.
struct LaggedProductFigures {
    int32_t centre = 0;
    int32_t axis = 0;
};

// Over `length` filtered samples from `start`; length comes back shortened by the lag.
LaggedProductFigures LaggedProducts(AnalysisFields& f, int32_t start, int32_t& length);

bool LaggedProductsFit(const LaggedProductFigures& figures);

} // namespace recognition
