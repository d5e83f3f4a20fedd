#pragma once

#include "common/receiver_records.h"

#include <cstdint>

// The C interface of the FFT library that each channel loads by name as "jFFT.dll". The
// library that defines the procedures and every caller that binds them include this one
// declaration, so a definition that differs from the type a caller binds does not compile.
// The procedures return nothing; stdcall on the 32-bit post, x86-64 has one calling
// convention, so the types carry none.
extern "C" {
// Prepares transforms of ASizeFFT points.
void InitFFT(int32_t ASizeFFT);
// The first ASizeSpectr magnitudes of the ASizeFFT-point transform of pIQ into pS, with their
// maximum and its bin.
void ProcessFFT(int32_t ASizeFFT, int32_t ASizeSpectr, const TIQ* pIQ, int32_t* pS, int32_t* AMax,
                int32_t* APos);
// The ASizeACF by ASizeACF autocorrelation matrix of ANumber samples at lag ATau; pOut is
// untyped and receives 32-bit integers, row by row.
void ProcessACF(int32_t ASizeACF, int32_t ANumber, int32_t ATau, const TIQ* pIQ, void* pOut);
}

using TInitFFT = decltype(&InitFFT);
using TProcessFFT = decltype(&ProcessFFT);
using TProcessACF = decltype(&ProcessACF);

namespace jfft {
// The names under which the library exports its procedures.
inline constexpr const char* kInitFFTName = "InitFFT";
inline constexpr const char* kProcessFFTName = "ProcessFFT";
inline constexpr const char* kProcessACFName = "ProcessACF";
} // namespace jfft
