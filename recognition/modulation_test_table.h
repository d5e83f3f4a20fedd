#pragma once

#include "recognition/analysis_fields.h"

#include <array>
#include <cstdint>

// CheckModTest: the decision step of the modulation path. One record of ModTests holds
// the ranges of the lag-product means and variances for one test kind; when the current
// part's features lie within them and the kind's own conditions hold, the part record
// takes the modulation code, positions, phase step and score.
namespace recognition {

// The kinds of test, each standing for one modulation.
namespace ModTestKind {
enum Kind : int32_t {
    Carrier = 0,
    AmplitudeKeying = 1, // two positions
    TwoPhaseKeying = 2,
    FrequencyKeying = 3, // two positions, so that the speed is measured
    WideBand = 4,        // wider than 1200 Hz, the products gathered in the centre
    FourPhaseKeying = 102,
    UntimedFrequencyKeying = 103, // no positions: no speed is measured
};
} // namespace ModTestKind

struct TModTest {
    int32_t meanImMin, meanImMax;
    int32_t meanReMin, meanReMax;
    int32_t varImMin, varImMax;
    int32_t varReMin, varReMax;
    int32_t kind;
};

extern const std::array<TModTest, 7> ModTests;

// What the job allows: its Options bits and ClassMask, and the carrier class's bit and
// number in the alphabet.
struct ModTestPermissions {
    int32_t options = 0;
    int32_t classMask = 0;
    uint32_t nonBit = 0;
    int32_t classNON = -1;
};

bool CheckModTest(AnalysisFields& f, const TModTest& t, const ModTestPermissions& allowed);

} // namespace recognition
