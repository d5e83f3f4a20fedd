#pragma once

#include <cstdint>

// The modulation codes a result carries in ClassVM and the bits of a task's Options that
// allow single modulation tests. Both records keep these fields as the 32-bit integers a
// host reads and writes; the names are for the code on either side. Each set sits in a
// scope of its own, and an unscoped enum still passes as that integer.
namespace recognition {

namespace ModulationCode {
enum Code : int32_t {
    Carrier = 0,          // unmodulated; the class is "NON"
    AmplitudeKeying = 1,  // also Morse telegraphy and amplitude-modulated speech
    PhaseKeying = 2,      // PhaseStep 180 for two positions, 90 for four
    FrequencyKeying = 3,  // two tones
    WideBand = 4,         // the wide-band pattern of the last modulation test
    SingleSideband = 6,   // sideband telephony
    StrongWideBand = 252, // a strong wide-band signal that no test recognised
    Undecided = 253,
    Unusable = 255, // unusable signal, or no spectral line in the band
};
} // namespace ModulationCode

// Options bit by bit, each named for the modulation test it allows.
namespace ModTestOption {
enum Bit : int32_t {
    UntimedFrequencyKeying = 1 << 3,
    AmplitudeKeying = 1 << 4, // and the keyed-signal path of a part with many weak samples
    TwoPhaseKeying = 1 << 5,
    FrequencyKeying = 1 << 6,
    FourPhaseKeying = 1 << 7,
    WideBand = 1 << 9,
};
} // namespace ModTestOption

} // namespace recognition
