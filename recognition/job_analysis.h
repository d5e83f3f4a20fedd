#pragma once

#include "recognition/analysis_fields.h"
#include "recognition/analysis_stages.h"
#include "recognition/reference_classes.h"

#include <cstdint>
#include <span>

// The analysis of a job: the fading detection, the whole-job tests of level, carrier,
// Morse and AM, the class path over the signal parts with its vote, the sideband speech
// test, and the modulation path with its vote. The result names a class only when a stage
// has decided one.
namespace recognition {

constexpr int32_t kNoWinner = -1;

// The vote of the parts' codes: the code from 0 to 31 with the most parts, the lower on
// ties, however many parts are undecided or unusable; kNoWinner when no part has such a
// code.
int32_t VoteOfParts(std::span<const int32_t> codes);

void AnalyseJob(const JobSamples& job, TRecognResult& result, FftEngines engines,
                const ReferenceAlphabet& alphabet);

} // namespace recognition
