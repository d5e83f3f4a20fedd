#include "tools/reference_builder/class_alphabet.h"

#include <cmath>

namespace reference_builder {

namespace {

// What every keyed class has: its signal's kind and rate, and the modulation and
// keying figures the library checks.
ClassDefinition keyed(int32_t slot, const char* name, band::StationKind kind, double baud,
                      int32_t modulation, int32_t positions) {
    ClassDefinition c;
    c.slot = slot;
    c.name = name;
    c.signal.kind = kind;
    c.signal.speed = baud;
    c.modulation = modulation;
    c.speed = static_cast<int32_t>(std::lround(baud));
    c.positions = positions;
    return c;
}

// Frequency-keyed teletype: the band is the shift and a keying rate either side
// (at most the job's band); the lag turns the two tones half a turn apart.
ClassDefinition teletype(int32_t slot, const char* name, double baud, int32_t shiftHz) {
    ClassDefinition c = keyed(slot, name, band::StationKind::Fsk, baud, 3, 2);
    c.signal.shiftHz = shiftHz;
    c.signal.text = "RYRYRY CQ CQ DE R7TTY THE QUICK BROWN FOX 0123456789 K";
    c.spacing = shiftHz;
    const auto widthHz = static_cast<int32_t>(std::ceil((shiftHz + 2.0 * baud) / 10.0) * 10.0);
    c.bandHz = std::min(widthHz, kJobBandHz);
    c.corrTau = static_cast<float>(c.bandHz) / (2.0f * static_cast<float>(shiftHz));
    return c;
}

// The keying test takes any measured speed within 10 Bd of a class's "Скорость", so 45.45
// and 50 Bd teletype centred on their own rates would each take the other's speed too,
// and only the spectrum's ranking (which can hardly tell them apart) would part them. Their
// centres are moved apart so that the windows meet between the two rates: the 45 Bd
// classes take 27 to 47 Bd, the 50 Bd classes 48 to 68 Bd. The posted speed is still the
// measured one.
ClassDefinition speedWindowAt(ClassDefinition c, int32_t centre) {
    c.speed = centre;
    return c;
}
constexpr int32_t kSpeedWindow45 = 37;
constexpr int32_t kSpeedWindow50 = 58;

// Teletype too fast for the keying-speed measurement to follow (it finds no speed at
// 300 Bd and above): recognised by its reference spectrum instead.
ClassDefinition bySpectrum(ClassDefinition c) {
    c.modulation = 0;
    return c;
}

// A lag of about 0.4 symbol.
float laggedTau(int32_t bandHz, double baud) {
    return static_cast<float>(std::round(0.4 * bandHz / baud * 1000.0) / 1000.0);
}

ClassDefinition phaseKeying(int32_t slot, const char* name, double baud, int order, double rolloff,
                            int32_t modulation) {
    ClassDefinition c = keyed(slot, name, band::StationKind::Psk, baud, modulation, order);
    c.signal.pskOrder = order;
    c.signal.rolloff = rolloff;
    c.bandHz = static_cast<int32_t>(std::ceil(baud * (1.0 + rolloff) / 10.0) * 10.0);
    c.corrTau = laggedTau(c.bandHz, baud);
    return c;
}

ClassDefinition onOff(int32_t slot, const char* name, double baud) {
    ClassDefinition c = keyed(slot, name, band::StationKind::OnOff, baud, 1, 2);
    c.bandHz = static_cast<int32_t>(3 * baud);
    c.corrTau = laggedTau(c.bandHz, baud);
    return c;
}

// The eight tones on the lines the stability test looks at (bins 53 + {−23, −18, −12,
// −6, 0, 5, 11, 17} of the 100-bin spectrum, 11025 / 256 Hz apart, bin 50 at zero).
// Keyed at 75 Bd, each line's level varies little between the test's 23 ms rows, which
// span nearly two symbols: the class takes the steady-line sense (spacing 0).
ClassDefinition multiTone(int32_t slot, const char* name, double baud) {
    ClassDefinition c = keyed(slot, name, band::StationKind::MultiTone, baud, 4, 8);
    constexpr double binHz = 11025.0 / 256.0;
    for (const int line : {-23, -18, -12, -6, 0, 5, 11, 17}) {
        c.signal.toneOffsetsHz.push_back(std::round((3 + line) * binHz));
    }
    c.bandHz = 2000;
    c.corrTau = laggedTau(c.bandHz, baud);
    return c;
}

} // namespace

const std::vector<ClassDefinition>& modelClasses() {
    static const std::vector<ClassDefinition> classes = {
        speedWindowAt(teletype(0, "FSK45_170", 45.45, 170), kSpeedWindow45),
        speedWindowAt(teletype(1, "FSK45_850", 45.45, 850), kSpeedWindow45),
        speedWindowAt(teletype(2, "FSK50_170", 50, 170), kSpeedWindow50),
        speedWindowAt(teletype(3, "FSK50_850", 50, 850), kSpeedWindow50),
        teletype(5, "FSK75_170", 75, 170),
        teletype(6, "FSK75_850", 75, 850),
        bySpectrum(teletype(7, "FSK300_200", 300, 200)),
        bySpectrum(teletype(8, "FSK1200_1000", 1200, 1000)),
        phaseKeying(9, "BPSK250", 250, 2, 0.5, 2),
        phaseKeying(10, "QPSK1200", 1200, 4, 0.35, 0),
        onOff(11, "OOK100", 100),
        multiTone(12, "MT8_75", 75),
    };
    return classes;
}

int32_t classCount() {
    return modelClasses().back().slot + 1;
}

const ClassDefinition& sidebandReference() {
    static const ClassDefinition usb = [] {
        ClassDefinition c;
        c.slot = kBuiltIns.ssb;
        c.name = "usb4ok";
        c.signal.kind = band::StationKind::UsbVoice;
        c.modulation = 6;
        c.bandHz = kJobBandHz;
        return c;
    }();
    return usb;
}

} // namespace reference_builder
