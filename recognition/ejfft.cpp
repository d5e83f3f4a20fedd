/*
 * Builds and applies radix-2 FFT tables. SetSize rounds the request down to a power of two and
 * computes the bit-reversal, cosine, minus-sine and window tables. Every transform form first
 * calls resizeTo; transform then loads the windowed inputs in bit-reversed order, runs the
 * butterflies in place in re_work/im_work, and may write centred amplitudes. The public forms
 * differ only in how they load an element and in how a size error reaches the caller.
 */
#include "recognition/ejfft.h"

#include "recognition/indexing.h"
#include "recognition/library_boxes.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace recognition {

TEJFFT::TEJFFT() {
    SetSize(1024);
}

float TEJFFT::twiddleStep() const {
    return static_cast<float>(2.0 * std::numbers::pi / size_);
}

void TEJFFT::SetSize(int32_t value) {
    if (value == 0) {
        return;
    }
    if (value < 0) {
        throw std::invalid_argument("Invalid FFT size " + std::to_string(value));
    }
    int32_t log2n = 0;
    // Finds the largest power of two not above value. For 1000, the loop stops at log2n 9 (1024 >
    // 1000), so the size is 512. The 64-bit shift cannot overflow near the int32 limit.
    while ((int64_t{2} << log2n) <= value) {
        ++log2n;
    }
    const int32_t size = int32_t{1} << log2n;
    // All allocations happen before size_ changes, so a std::bad_alloc leaves the engine's size
    // unchanged.
    std::vector<float> cosTable(static_cast<size_t>(size / 2));
    std::vector<float> minusSinTable(static_cast<size_t>(size / 2));
    std::vector<int32_t> bitReversal(static_cast<size_t>(size));
    windowTable_.resize(static_cast<size_t>(size));
    size_ = size;
    half_ = size / 2;
    log2n_ = log2n;
    for (int32_t i = 0; i < size; ++i) {
        int32_t reversed = 0;
        for (int32_t bit = 0; bit < log2n; ++bit) {
            // Example with log2n 3: i = 1 (001) becomes 4 (100).
            reversed |= ((i >> bit) & 1) << (log2n - 1 - bit);
        }
        at(bitReversal, i) = reversed;
    }
    const double d = twiddleStep();
    for (int32_t j = 0; j < half_; ++j) {
        at(cosTable, j) = static_cast<float>(std::cos(j * d));
        at(minusSinTable, j) = static_cast<float>(-std::sin(j * d));
    }
    cosTable_ = std::move(cosTable);
    minusSinTable_ = std::move(minusSinTable);
    bitReversal_ = std::move(bitReversal);
    fillWindow();
}

void TEJFFT::SetWindow(TKindWindow kind) {
    if (size_ == 0 || kind == window_) {
        return;
    }
    window_ = kind;
    fillWindow();
}

void TEJFFT::fillWindow() {
    const double d = twiddleStep();
    for (int32_t i = 0; i < size_; ++i) {
        const double c1 = std::cos(d * i);
        const double c2 = std::cos(2 * d * i);
        const double c3 = std::cos(3 * d * i);
        double w = 1;
        switch (window_) {
        case wdNone:
            break;
        case wdHanning:
            // Each window is divided by its mean, or a round value near it, so its average gain is
            // about 1: Hanning by 0.5, Hamming by 0.54, Blackman by 0.42 and 0.36.
            w = (0.5 - 0.5 * c1) * 2;
            break;
        case wdHamming:
            w = (0.54 - 0.46 * c1) / 0.54;
            break;
        case wdBlackman3:
            w = (0.42323 - 0.49755 * c1 + 0.07922 * c2) / 0.42;
            break;
        case wdBlackman4:
            w = (0.35875 - 0.48829 * c1 + 0.14128 * c2 - 0.01168 * c3) / 0.36;
            break;
        }
        at(windowTable_, i) = static_cast<float>(w);
    }
    ++windowFills_;
}

void TEJFFT::resizeTo(int32_t n) {
    // The same size skips the rebuild, which is why threads sharing the engine only read its
    // tables.
    if (n == size_) {
        return;
    }
    // Rounding a size down would leave the caller's n samples longer than the tables:
    // only sizes the engine can take exactly are taken.
    if (n <= 0 || (n & (n - 1)) != 0) {
        throw std::invalid_argument("Invalid FFT size " + std::to_string(n));
    }
    SetSize(n);
}

template <typename Load>
void TEJFFT::transform(int32_t n, float* amp_out, float* im_work, float* re_work, Load load) {
    for (int32_t k = 0; k < n; ++k) {
        const int32_t r = at(bitReversal_, k);
        // The window is taken at the input position r, not at the slot k.
        const float w = at(windowTable_, r);
        float re = 0;
        float im = 0;
        load(r, re, im);
        re_work[k] = re * w;
        im_work[k] = im * w;
    }
    if (n >= 2) {
        // The first stage uses a twiddle of 1, so it needs no multiplication.
        for (int32_t k = 0; k < n; k += 2) {
            const float re = re_work[k + 1];
            const float im = im_work[k + 1];
            re_work[k + 1] = re_work[k] - re;
            im_work[k + 1] = im_work[k] - im;
            re_work[k] += re;
            im_work[k] += im;
        }
    }
    for (int32_t span = 2; span < n; span *= 2) {
        // The twiddle for offset o in a span is cos/−sin of 2π·o/(2·span), which is table entry
        // o·n/(2·span). With n = 8 and span 2, the stride is 2.
        const int32_t stride = n / (2 * span);
        for (int32_t group = 0; group < n; group += 2 * span) {
            for (int32_t o = 0; o < span; ++o) {
                const float c = at(cosTable_, o * stride);
                const float s = at(minusSinTable_, o * stride);
                const int32_t a = group + o;
                const int32_t b = a + span;
                const float re = re_work[b] * c - im_work[b] * s;
                const float im = re_work[b] * s + im_work[b] * c;
                re_work[b] = re_work[a] - re;
                im_work[b] = im_work[a] - im;
                re_work[a] += re;
                im_work[a] += im;
            }
        }
    }
    if (amp_out == nullptr) {
        return;
    }
    int32_t bins = AmpSize();
    // An AmpSize of 0, or one above n, is stored back as n.
    if (bins <= 0 || bins > n) {
        bins = n;
        SetAmpSize(n);
    }
    const int32_t h = bins / 2;
    for (int32_t k = 0; k < bins; ++k) {
        // Bin k holds frequency k − h modulo n, so zero frequency sits at bin h. With n = bins =
        // 8, bin 0 holds frequency 4 and bin 4 holds frequency 0.
        const int32_t f = ((k - h) % n + n) % n;
        amp_out[k] = std::hypot(re_work[f], im_work[f]) / static_cast<float>(n);
    }
}

void TEJFFT::CalculateFFT_f(int32_t n, const float* re_in, float* amp_out, float* im_work,
                            float* re_work, const float* im_in) {
    // This is the only form that catches a size error and shows it in a box, with outputs
    // untouched.
    try {
        resizeTo(n);
    } catch (const std::exception& error) {
        showFftResizeError(error.what());
        return;
    }
    transform(n, amp_out, im_work, re_work, [&](int32_t r, float& re, float& im) {
        re = re_in[r];
        im = im_in[r];
    });
}

void TEJFFT::CalculateFFT(int32_t n, const int32_t* re_in, float* amp_out, float* im_work,
                          float* re_work, const int32_t* im_in) {
    resizeTo(n);
    transform(n, amp_out, im_work, re_work, [&](int32_t r, float& re, float& im) {
        re = static_cast<float>(re_in[r]);
        im = static_cast<float>(im_in[r]);
    });
}

void TEJFFT::CalculateFFT_fr(int32_t n, const float* re_in, float* amp_out, float* im_work,
                             float* re_work) {
    resizeTo(n);
    transform(n, amp_out, im_work, re_work, [&](int32_t r, float& re, float& im) {
        re = re_in[r];
        im = 0;
    });
}

void TEJFFT::CalculateFFT_riri(int32_t n, const int32_t* re_in, float* amp_out, float* im_work,
                               float* re_work, const int32_t* im_in) {
    resizeTo(n);
    transform(n, amp_out, im_work, re_work, [&](int32_t r, float& re, float& im) {
        // Every second element is read, so re_in and im_in can point into one array of pairs.
        re = static_cast<float>(re_in[2 * static_cast<size_t>(r)]);
        im = static_cast<float>(im_in[2 * static_cast<size_t>(r)]);
    });
}

} // namespace recognition
