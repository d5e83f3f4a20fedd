/*
 * Builds the built-in scene in code: seed 1, a 12 dB noise floor and stations from 1.832 to 28.2
 * MHz, at least one of each StationKind. Small helpers fill in a Station and leave the fields they
 * don't set at their defaults.
 */
#include "driver/band/band.h"

namespace band {

namespace {

// Sets every field except pskOrder, rolloff and toneOffsetsHz; fadingHz 0 keeps the station
// steady.
Station keyed(int32_t frequencyHz, double levelDb, StationKind kind, double speed, double shiftHz,
              std::string text, double fadingHz = 0.0) {
    Station station;
    station.frequencyHz = frequencyHz;
    station.levelDb = levelDb;
    station.kind = kind;
    station.speed = speed;
    station.shiftHz = shiftHz;
    station.text = std::move(text);
    station.fadingHz = fadingHz;
    return station;
}

// For kinds that key nothing: speed and shift are zero and there is no text.
Station plain(int32_t frequencyHz, double levelDb, StationKind kind, double fadingHz = 0.0) {
    return keyed(frequencyHz, levelDb, kind, 0.0, 0.0, {}, fadingHz);
}

// rolloff stays at its default of 0.5.
Station psk(int32_t frequencyHz, double levelDb, double baud, int order, double fadingHz = 0.0) {
    Station station = keyed(frequencyHz, levelDb, StationKind::Psk, baud, 0.0, {}, fadingHz);
    station.pskOrder = order;
    return station;
}

Station multiTone(int32_t frequencyHz, double levelDb, double baud,
                  std::vector<double> toneOffsetsHz) {
    // Multi-tone stations here never fade. The scene's offsets put eight tones 250 Hz apart, from
    // −875 to 875 Hz.
    Station station = keyed(frequencyHz, levelDb, StationKind::MultiTone, baud, 0.0, {});
    station.toneOffsetsHz = std::move(toneOffsetsHz);
    return station;
}

} // namespace

// The same scene as driver/band/scenes/default.scene, which a test holds to it.
Scene defaultScene() {
    Scene scene;
    scene.seed = 1;
    scene.noiseFloorDb = 12;
    // At 10 MHz, the receiver shape's default tuning, a carrier sits on the tuned frequency. Morse
    // is 1200 Hz above it, inside half the default 3100 Hz IF band, and PSK is 2300 Hz above it,
    // outside that half band.
    scene.stations = {
        keyed(1832000, 48, StationKind::Morse, 16, 0, "VVV VVV DE R1BCN R1BCN QRA KO85"),
        plain(3650000, 62, StationKind::LsbVoice, 0.15),
        plain(5000000, 70, StationKind::Carrier),
        plain(6070000, 74, StationKind::Am, 0.1),
        keyed(7040000, 60, StationKind::Fsk, 50, 170, "RYRYRY CQ CQ DE R7TTY R7TTY PSE K"),
        plain(10000000, 72, StationKind::Carrier),
        keyed(10001200, 63, StationKind::Morse, 22, 0, "CQ CQ DE R3XYZ R3XYZ K"),
        psk(10002300, 55, 31.25, 2),
        keyed(10100800, 58, StationKind::Fsk, 100, 850,
              "ZCZC WEATHER 1200 UTC WIND 270/15 KT VIS 10 KM ="),
        plain(14250000, 68, StationKind::UsbVoice, 0.2),
        // "ВНИМАНИЕ ВСЕМ ВСЕМ ПРИЕМ" in code page 1251.
        keyed(14252500, 57, StationKind::Morse, 18, 0,
              "\xC2\xCD\xC8\xCC\xC0\xCD\xC8\xC5 \xC2\xD1\xC5\xCC \xC2\xD1\xC5\xCC "
              "\xCF\xD0\xC8\xC5\xCC"),
        psk(18100000, 56, 125, 4, 0.3),
        plain(21480000, 66, StationKind::Am),
        keyed(28200000, 50, StationKind::Morse, 12, 0, "DE R3BCN/B KO85"),
        keyed(8010000, 58, StationKind::OnOff, 100, 0, {}),
        multiTone(16000000, 60, 75, {-875, -625, -375, -125, 125, 375, 625, 875}),
    };
    return scene;
}

} // namespace band
