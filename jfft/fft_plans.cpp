#include "jfft/fft_plans.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

namespace jfft {
namespace {

struct Entry {
    std::vector<float> window;
    Transform transform{};

    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    // The table goes when the library is unloaded, and its plans with it.
    ~Entry() { fftwf_destroy_plan(transform.plan); }
};

std::mutex& plannerLock() {
    static std::mutex lock;
    return lock;
}

// Entries are never removed, so a Transform found once stays valid.
std::map<int, std::unique_ptr<Entry>>& entries() {
    static std::map<int, std::unique_ptr<Entry>> table;
    return table;
}

std::vector<float> hannWindow(int size) {
    std::vector<float> window(static_cast<size_t>(size));
    for (int n = 0; n < size; ++n) {
        window[static_cast<size_t>(n)] =
            static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / size));
    }
    return window;
}

} // namespace

bool prepareTransform(int size) {
    if (size <= 0 || size > kMaxTransformSize) {
        return false;
    }
    const std::lock_guard guard(plannerLock());
    auto& table = entries();
    if (table.contains(size)) {
        return true;
    }
    auto entry = std::make_unique<Entry>();
    entry->window = hannWindow(size);
    // Arrays only for planning: FFTW_ESTIMATE leaves them untouched. They come from
    // fftwf_malloc, as the arrays the plan is executed on later do, so that the plan may use
    // the aligned SIMD code.
    fftwf_complex* in = fftwf_alloc_complex(static_cast<size_t>(size));
    fftwf_complex* out = fftwf_alloc_complex(static_cast<size_t>(size));
    entry->transform = {size, fftwf_plan_dft_1d(size, in, out, FFTW_FORWARD, FFTW_ESTIMATE),
                        entry->window.data()};
    fftwf_free(in);
    fftwf_free(out);
    table.emplace(size, std::move(entry));
    return true;
}

TransformArrays threadArrays(int size) {
    struct Arrays {
        fftwf_complex* in = nullptr;
        fftwf_complex* out = nullptr;
        int capacity = 0;

        ~Arrays() {
            fftwf_free(in);
            fftwf_free(out);
        }
    };
    thread_local Arrays arrays;
    if (arrays.capacity < size) {
        fftwf_free(arrays.in);
        fftwf_free(arrays.out);
        arrays.in = fftwf_alloc_complex(static_cast<size_t>(size));
        arrays.out = fftwf_alloc_complex(static_cast<size_t>(size));
        arrays.capacity = size;
    }
    return {arrays.in, arrays.out};
}

const Transform* findTransform(int size) {
    const std::lock_guard guard(plannerLock());
    const auto& table = entries();
    const auto found = table.find(size);
    return found == table.end() ? nullptr : &found->second->transform;
}

} // namespace jfft
