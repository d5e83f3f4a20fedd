/*
 * Maps a station's kind to the source that renders it, filling in a usual speed, shift or tone set
 * wherever the station leaves one unset. The voice, on-off, phase-keying and multi-tone sources
 * receive the station seed, which fixes their random content. The carrier, Morse and
 * frequency-shift sources take no seed.
 */
#include "driver/band/signal_source.h"

namespace band {

namespace {

constexpr double kUsualMorseWpm = 20.0;
constexpr double kUsualFskBaud = 50.0;
constexpr double kUsualFskShiftHz = 170.0;
constexpr double kUsualPskBaud = 31.25;
constexpr double kUsualOnOffBaud = 100.0;
constexpr double kUsualMultiToneBaud = 75.0;

// An empty list means no tones were given. The usual set is eight tones 250 Hz apart, symmetric
// about the station's frequency, from -875 to +875 Hz.
std::vector<double> tonesOrUsual(const std::vector<double>& offsetsHz) {
    if (!offsetsHz.empty()) {
        return offsetsHz;
    }
    return {-875.0, -625.0, -375.0, -125.0, 125.0, 375.0, 625.0, 875.0};
}

// Any value not above zero takes the usual value, including a negative one or NaN, because NaN > 0
// is false. For example, a Morse speed of 0 becomes 20 wpm.
double orUsual(double value, double usual) {
    return value > 0.0 ? value : usual;
}

} // namespace

std::unique_ptr<SignalSource> makeSignalSource(const Station& station, uint64_t stationSeed) {
    switch (station.kind) {
    case StationKind::Carrier:
        return makeCarrierSource();
    case StationKind::Morse:
        return makeMorseSource(station.text, orUsual(station.speed, kUsualMorseWpm));
    case StationKind::Am:
        return makeAmSource(stationSeed);
    case StationKind::UsbVoice:
        return makeSsbSource(true, stationSeed);
    case StationKind::LsbVoice:
        return makeSsbSource(false, stationSeed);
    case StationKind::Fsk:
        return makeFskSource(station.text, orUsual(station.speed, kUsualFskBaud),
                             orUsual(station.shiftHz, kUsualFskShiftHz));
    case StationKind::Psk:
        // The order and rolloff are passed as they stand, with no usual value substituted here.
        return makePskSource(orUsual(station.speed, kUsualPskBaud), station.pskOrder,
                             station.rolloff, stationSeed);
    case StationKind::OnOff:
        return makeOnOffSource(orUsual(station.speed, kUsualOnOffBaud), stationSeed);
    case StationKind::MultiTone:
        return makeMultiToneSource(tonesOrUsual(station.toneOffsetsHz),
                                   orUsual(station.speed, kUsualMultiToneBaud), stationSeed);
    }
    // Reached only if kind holds a value outside the listed cases; such a station sounds as a
    // plain carrier.
    return makeCarrierSource();
}

} // namespace band
