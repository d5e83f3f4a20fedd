#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/receiver_records.h"

// The synthetic short-wave band that the simulator's receivers listen to: a seeded
// noise floor and the stations of a scene, sampled as a receiver tuned to one
// frequency hears them. The same scene and seed give the same samples every run.
namespace band {

enum class StationKind {
    Carrier,   // plain unmodulated carrier
    Morse,     // on-off keyed carrier, `speed` words a minute, keying `text`
    Am,        // amplitude-modulated speech-like audio
    UsbVoice,  // single-sideband speech-like audio, upper sideband
    LsbVoice,  // single-sideband speech-like audio, lower sideband
    Fsk,       // frequency-keyed teletype, `speed` baud, `shiftHz`, keying `text`
    Psk,       // phase-keyed signal, `speed` baud, `pskOrder` positions, `rolloff`
    OnOff,     // on-off keyed carrier, random data at `speed` baud
    MultiTone, // parallel modem: a tone at each of `toneOffsetsHz`, each keyed on and off
};

struct Station {
    int32_t frequencyHz = 0; // carrier (Morse, AM, PSK, on-off), suppressed carrier (SSB), centre
                             // (FSK), reference of the tones (multi-tone)
    double levelDb = 60;     // on the receiver's level scale (-29 to 120 dB) at no attenuation
    StationKind kind = StationKind::Carrier;
    double speed = 0;                  // Morse: words a minute; the others keyed: baud
    double shiftHz = 0;                // FSK: distance between mark and space
    int pskOrder = 2;                  // PSK: 2 or 4 positions
    double rolloff = 0.5;              // PSK: roll-off of the raised-cosine pulse, 0.1 to 1
    std::vector<double> toneOffsetsHz; // multi-tone: the tones, Hz from `frequencyHz`
    std::string text;                  // Morse and FSK: what is keyed, repeated
    double fadingHz = 0;               // slow fading rate; 0 = steady

    bool operator==(const Station&) const = default;
};

struct Scene {
    uint64_t seed = 1;
    double noiseFloorDb = 10; // noise level on the same scale, in a 1 kHz band
    std::vector<Station> stations;

    bool operator==(const Scene&) const = default;
};

// A dozen stations over 1 to 30 MHz, so that a newcomer sees a live band at once.
Scene defaultScene();
// Scene file text (format in driver/band/README.md); nothing and a readable error
// (with the line number) when it is malformed.
std::optional<Scene> parseScene(std::string_view text, std::string& error);
std::optional<Scene> loadSceneFile(const std::string& path, std::string& error);

// What of the receiver shapes the samples.
struct ReceiverShape {
    int32_t tunedHz = 10000000;
    int32_t bandIfHz = 3100; // IF bandwidth, 32 to 12000
    int32_t attHfDb = 0;     // 0 to 45
    int32_t attIfDb = 0;     // 0 to 139
    int32_t amplLfDb = 0;    // 0 to 40
};

// The sample rate of the receiver's sub-band at a frequency (about 11 kHz).
double sampleRateAt(int32_t tunedHz);

// One receiver's view of the band; each receiver keeps its own, with its own time.
class BandSampler {
public:
    explicit BandSampler(Scene scene);
    ~BandSampler();

    // The next 1024 samples of this receiver, saturated to 16 bits.
    void nextBlock(const ReceiverShape& shape, std::span<TIQ, 1024> out);
    // Level of the strongest signal inside the IF band before the IF attenuation
    // (the receiver's level scale), for the AGC, the level reply and the scan stop.
    double signalLevelDb(const ReceiverShape& shape) const;
    // Characters keyed since the last call by the Morse or teletype station nearest the
    // tuned frequency inside the IF band; empty when there is none.
    std::string takeDecodedText(const ReceiverShape& shape);
    // Seconds of band time this receiver has sampled.
    double elapsedSeconds() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace band
