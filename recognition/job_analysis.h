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

// The part that gives the job its figures when modulation code w won the vote: the first
// part of that code with keying positions, else the last part of that code; kNoWinner
// when no part has it.
int32_t ModulationVotePart(std::span<const TPartResult> parts, int32_t w);

// Whether a job that no test recognised is a strong wide-band signal (code 252): the
// energy of its normalised spectrum above 35 and its level above 70 dB.
bool IsStrongWideBand(float energy, int32_t level);

// Fills the result; answers the library's own figures of the part that gave it.
PartFigures AnalyseJob(const JobSamples& job, TRecognResult& result, FftEngines engines,
                       const ReferenceAlphabet& alphabet);

} // namespace recognition
