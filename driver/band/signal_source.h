#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "driver/band/band.h"
#include "driver/band/keyed_text.h"

namespace band {

// A band of frequencies, in Hz relative to some reference.
struct FrequencySpan {
    double lowHz;
    double highHz;
};

// What a station sends, as a complex envelope around the station's frequency with a
// peak magnitude of about 1 (the station's level); carrier, level and fading are
// applied by the station around it.
class SignalSource {
public:
    virtual ~SignalSource() = default;

    // The envelope at band times t0 + n dt; successive calls continue one another.
    virtual void render(std::span<std::complex<double>> out, double t0, double dt) = 0;
    // How strong the envelope is at band time t (0 to 1) as a level meter sees it:
    // the key of a Morse station, the syllables of a voice.
    virtual double strengthAt(double t) const = 0;
    // The frequencies the signal occupies, relative to the station's frequency.
    virtual FrequencySpan occupied() const = 0;
    // The text a decoder reads from it, or nothing.
    virtual const KeyedText* keyedText() const { return nullptr; }
};

// The source for a station; a speed or shift of 0 takes the usual one (20 wpm Morse,
// 50 Bd teletype with 170 Hz shift, 31.25 Bd phase keying, 100 Bd on-off keying, 75 Bd
// multi-tone), and a multi-tone station without tones the usual eight, 250 Hz apart.
std::unique_ptr<SignalSource> makeSignalSource(const Station& station, uint64_t stationSeed);

std::unique_ptr<SignalSource> makeCarrierSource();
std::unique_ptr<SignalSource> makeMorseSource(std::string_view text, double wordsPerMinute);
std::unique_ptr<SignalSource> makeFskSource(std::string_view text, double baud, double shiftHz);
std::unique_ptr<SignalSource> makePskSource(double baud, int order, double rolloff, uint64_t seed);
std::unique_ptr<SignalSource> makeOnOffSource(double baud, uint64_t seed);
std::unique_ptr<SignalSource> makeMultiToneSource(std::vector<double> offsetsHz, double baud,
                                                  uint64_t seed);
std::unique_ptr<SignalSource> makeAmSource(uint64_t seed);
std::unique_ptr<SignalSource> makeSsbSource(bool upper, uint64_t seed);

} // namespace band
