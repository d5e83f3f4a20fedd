#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// TEJFFT: the library's own radix-2 FFT of complex float blocks of a power-of-two
// length, with a window and an optional amplitude spectrum centred on zero frequency.
// A transform at the engine's own size only reads its tables, so several analysis
// threads may share one engine; resizing must not overlap any other use.
namespace recognition {

enum TKindWindow : uint8_t { wdNone, wdHanning, wdHamming, wdBlackman3, wdBlackman4 };

class TEJFFT {
public:
    TEJFFT();

    int32_t Size() const { return size_; }
    // Rounds down to a power of two and rebuilds the tables; 0 is ignored. Throws
    // std::invalid_argument for a negative size.
    void SetSize(int32_t value);

    // The amplitudes a transform gives. 0, or a value above Size, stands for Size, and the
    // next transform that gives amplitudes rewrites it so.
    int32_t AmpSize() const { return ampSize_.load(std::memory_order_relaxed); }
    void SetAmpSize(int32_t value) { ampSize_.store(value, std::memory_order_relaxed); }

    TKindWindow Window() const { return window_; }
    void SetWindow(TKindWindow kind);

    // The forward transform of re_in + j·im_in into re_work/im_work (size floats each),
    // and AmpSize amplitudes |X|/n into amp_out when it is not null. A size the engine
    // cannot take (not a power of two, not positive, no memory) raises the box "DU-1"
    // and leaves every output as it was.
    void CalculateFFT_f(int32_t n, const float* re_in, float* amp_out, float* im_work,
                        float* re_work, const float* im_in);

    // The three forms below raise no box: a size they cannot take is thrown to the caller
    // (std::invalid_argument, or std::bad_alloc), with every output as it was.

    // The same transform on 32-bit integer inputs.
    void CalculateFFT(int32_t n, const int32_t* re_in, float* amp_out, float* im_work,
                      float* re_work, const int32_t* im_in);
    // Real input; the imaginary part is 0.
    void CalculateFFT_fr(int32_t n, const float* re_in, float* amp_out, float* im_work,
                         float* re_work);
    // Integer inputs taken from every second element, so that one array of pairs can be
    // passed as two pointers.
    void CalculateFFT_riri(int32_t n, const int32_t* re_in, float* amp_out, float* im_work,
                           float* re_work, const int32_t* im_in);

    // For tests: how often the window table was filled.
    int windowFills() const { return windowFills_; }

private:
    // Makes the tables n points; throws for a size the engine cannot take exactly.
    void resizeTo(int32_t n);
    // At the engine's own size; AmpSize is the only state it may write, so threads sharing
    // the engine may run it side by side.
    template <typename Load>
    void transform(int32_t n, float* amp_out, float* im_work, float* re_work, Load load);
    void fillWindow();
    float twiddleStep() const;

    int32_t size_ = 0;
    std::atomic<int32_t> ampSize_ = 0;
    TKindWindow window_ = wdNone;
    int32_t half_ = 0;
    int32_t log2n_ = 0;
    std::vector<float> windowTable_;
    std::vector<float> cosTable_;
    std::vector<float> minusSinTable_;
    std::vector<int32_t> bitReversal_;
    int windowFills_ = 0;
};

} // namespace recognition
