#pragma once

#include "recognition/analysis_fields.h"

#include <cstdint>
#include <vector>

// Whether one spectral line is keyed on and off, read from the rows of the band spectrum:
// the whole-job test of a narrow line and the modulation path's keyed-signal path both
// tell Morse telegraphy from a regular keying or a plain carrier by it.
namespace recognition {

// The on-off keying of the line at bin c over rows 0 .. K: the mean jump at the crossings
// of the mid level; `crossings` takes the rows where they start and K their number.
float KeyingCrossings(const std::vector<SpectrumRow>& rows, std::vector<int32_t>& crossings,
                      int32_t c, int32_t& K);

// A line keyed at all: a mean jump above 0.2 over at least five crossings.
bool isKeyedLine(float jump, int32_t count);

// Morse rather than a regular keying: a pause of more than 6 rows before the first
// crossing, after the last one (up to row lastRow) or between two of them.
bool hasMorsePause(const std::vector<int32_t>& crossings, int32_t count, int32_t lastRow);

} // namespace recognition
