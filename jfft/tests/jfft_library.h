#pragma once

#include "common/receiver_records.h"

#include <complex>
#include <cstdint>
#include <vector>

// libjFFT.so loaded once for the whole test program, as the channel loads it, and its three
// procedures.
namespace jfft::testing {

using InitFFT = void (*)(int32_t);
using ProcessFFT = void (*)(int32_t, int32_t, const TIQ*, int32_t*, int32_t*, int32_t*);
using ProcessACF = void (*)(int32_t, int32_t, int32_t, const TIQ*, int32_t*);

struct Library {
    InitFFT initFFT;
    ProcessFFT processFFT;
    ProcessACF processACF;
};

const Library& library();

// The sample rate the tests' tones are made at: any rate does, bins scale with it.
constexpr double kRate = 48000.0;

// `count` samples of amplitude * exp(2πi * frequency * n / rate), rounded.
std::vector<TIQ> tone(double frequency, double rate, double amplitude, int count);

} // namespace jfft::testing
