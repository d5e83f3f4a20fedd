/*
 * Produces band-limited noise shaped by a loudness contour for each syllable. render fills the
 * block with uniform complex excitation, low-passes it to half the speech band's width, shifts it
 * up to the band's centre with a running phasor, and multiplies it by the contour. Syllables are
 * drawn by slot number through bitsAt, so render and syllableAt see the same syllable at a given
 * time whatever was rendered before. The filter and scale are rebuilt only when the sample spacing
 * changes, and the shift's phase carries over from call to call.
 */
#include "driver/band/speech_audio.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace band {

namespace {

// At 0.21 s a slot, there are about 4.8 slots a second.
constexpr double kSyllableSeconds = 0.21;
constexpr int64_t kSyllablesPerPhrase = 12;
constexpr double kRmsMagnitude = 0.3;
constexpr unsigned kShapingOrder = 6;

// A smooth bump over [0, 1], peak 1 at its middle: a syllable's loudness contour.
double bump(double x) {
    // At x = 0.5, y is 0.25 and 16 y² is 1; at x = 0 and x = 1 it is 0.
    const double y = x * (1.0 - x);
    return 16.0 * y * y;
}

// Sixteen of a syllable's random bits as a number in [0, 1).
double fraction16(uint64_t bits) {
    // The low 16 bits over 65536, so the largest value is 65535/65536.
    return static_cast<double>(bits & 0xFFFF) / 65536.0;
}

} // namespace

SpeechAudio::SpeechAudio(uint64_t seed)
    : seed_(seed), excitation_(seed, RandomPurpose::Excitation) {}

void SpeechAudio::render(std::span<std::complex<double>> out, double t0, double dt) {
    // With 300 and 3000 Hz these are 1350 and 1650 Hz: a 1350 Hz low-pass moved up by 1650 Hz
    // covers 300-3000 Hz.
    constexpr double halfWidthHz = (kHighHz - kLowHz) / 2.0;
    constexpr double centreHz = (kHighHz + kLowHz) / 2.0;
    // shapedForDt_ starts at 0, so the first render always builds the filter and scale.
    if (dt != shapedForDt_) {
        shapedForDt_ = dt;
        // The cut-off is given in cycles per sample, halfWidthHz times dt.
        shaping_ = butterworthLowPass(halfWidthHz * dt, kShapingOrder);
        // Uniform excitation has a variance of 2/3 per complex sample; the low-pass keeps
        // the share of it that falls in its band.
        excitationScale_ = kRmsMagnitude / std::sqrt(2.0 / 3.0 * 2.0 * halfWidthHz * dt);
    }
    for (std::complex<double>& x : out) {
        x = {excitation_.symmetric(), excitation_.symmetric()};
    }
    shaping_.process(out);
    const std::complex<double> step = std::polar(1.0, 2.0 * std::numbers::pi * centreHz * dt);
    // Starting at the lowest int64 makes the first sample always load its syllable.
    int64_t number = std::numeric_limits<int64_t>::min();
    Syllable syllable{};
    for (size_t n = 0; n < out.size(); ++n) {
        const double slots = (t0 + n * dt) / kSyllableSeconds;
        // The syllable is reloaded only when the slot changes, so bitsAt runs once per slot rather
        // than once per sample.
        if (const auto slot = static_cast<int64_t>(std::floor(slots)); slot != number) {
            number = slot;
            syllable = syllableNumbered(number);
        }
        const double envelope = contour(syllable, slots - static_cast<double>(number));
        std::complex<double> audio = out[n] * shift_ * (excitationScale_ * envelope);
        const double power = std::norm(audio);
        // A sample whose magnitude exceeds 1 is scaled back to magnitude 1 with its phase kept, so
        // the output never exceeds 1.
        if (power > 1.0) {
            audio /= std::sqrt(power);
        }
        out[n] = audio;
        shift_ *= step;
    }
    // Renormalising after each block keeps rounding in the repeated multiplications from drifting
    // the shift's magnitude away from 1.
    shift_ /= std::abs(shift_);
}

double SpeechAudio::syllableAt(double t) const {
    const double slots = t / kSyllableSeconds;
    const auto number = static_cast<int64_t>(std::floor(slots));
    return contour(syllableNumbered(number), slots - static_cast<double>(number));
}

SpeechAudio::Syllable SpeechAudio::syllableNumbered(int64_t number) const {
    const uint64_t bits = bitsAt(seed_, RandomPurpose::Syllables, number);
    // In each phrase of twelve slots, slots 10 and 11 may become the pause.
    const bool phraseEnd = number % kSyllablesPerPhrase >= kSyllablesPerPhrase - 2;
    // A low byte below 51 silences about one syllable in five (51/256). At a phrase end, bit 8
    // silences about half of the rest.
    if ((bits & 0xFF) < 51 || (phraseEnd && (bits & 0x100) != 0)) {
        return {0.0, 0.0, 1.0}; // a silent syllable, or the pause after a phrase
    }
    // Loudness runs 0.45-1, onset 0-0.15 and release 0.75-1, each from its own 16-bit field of the
    // same bits.
    return {0.45 + 0.55 * fraction16(bits >> 9), 0.15 * fraction16(bits >> 25),
            0.75 + 0.25 * fraction16(bits >> 41)};
}

double SpeechAudio::contour(const Syllable& syllable, double place) {
    // The silent syllable has onset 0 and release 1, and any other has release at least 0.6 above
    // onset, so the divisor is never zero.
    const double x = (place - syllable.onset) / (syllable.release - syllable.onset);
    if (x <= 0.0 || x >= 1.0) {
        return 0.0;
    }
    return syllable.loudness * bump(x);
}

} // namespace band
