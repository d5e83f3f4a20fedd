// The library's C interface, loaded by name as "jFFT.dll". Each procedure can be left out at
// build time (JFFT_WITHOUT_<name>), which makes the libraries the channel's tests load to see
// a missing procedure reported.
#include "common/jfft_interface.h"
#include "jfft/autocorrelation.h"
#include "jfft/fft_plans.h"
#include "jfft/spectrum.h"

#define JFFT_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef JFFT_WITHOUT_InitFFT
// Prepares transforms of ASizeFFT points; a size outside 1..65536 prepares nothing.
JFFT_EXPORT void InitFFT(int32_t ASizeFFT) {
    jfft::prepareTransform(ASizeFFT);
}
#endif

#ifndef JFFT_WITHOUT_ProcessFFT
JFFT_EXPORT void ProcessFFT(int32_t ASizeFFT, int32_t ASizeSpectr, const TIQ* pIQ, int32_t* pS,
                            int32_t* AMax, int32_t* APos) {
    jfft::magnitudeSpectrum(ASizeFFT, ASizeSpectr, pIQ, pS, AMax, APos);
}
#endif

#ifndef JFFT_WITHOUT_ProcessACF
JFFT_EXPORT void ProcessACF(int32_t ASizeACF, int32_t ANumber, int32_t ATau, const TIQ* pIQ,
                            void* pOut) {
    jfft::autocorrelationMatrix(ASizeACF, ANumber, ATau, pIQ, static_cast<int32_t*>(pOut));
}
#endif
