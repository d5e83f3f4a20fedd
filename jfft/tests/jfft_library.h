#pragma once

#include "common/jfft_interface.h"
#include "common/receiver_records.h"

#include <complex>
#include <cstdint>
#include <vector>

// libjFFT.so loaded once for the whole test program, as the channel loads it, and its three
// procedures.
namespace jfft::testing {

struct Library {
    TInitFFT initFFT = nullptr;
    TProcessFFT processFFT = nullptr;
    TProcessACF processACF = nullptr;
};

const Library& library();

// The sample rate the tests' tones are made at: any rate does, bins scale with it.
constexpr double kRate = 48000.0;

// `count` samples of amplitude * exp(2πi * frequency * n / rate), rounded.
std::vector<TIQ> tone(double frequency, double rate, double amplitude, int count);

} // namespace jfft::testing
