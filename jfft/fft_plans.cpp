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
    // Scratch arrays only for planning: FFTW_ESTIMATE leaves them untouched, and the plan is
    // executed later on the caller's own (unaligned) arrays.
    std::vector<fftwf_complex> in(static_cast<size_t>(size));
    std::vector<fftwf_complex> out(static_cast<size_t>(size));
    entry->transform = {size,
                        fftwf_plan_dft_1d(size, in.data(), out.data(), FFTW_FORWARD,
                                          FFTW_ESTIMATE | FFTW_UNALIGNED),
                        entry->window.data()};
    table.emplace(size, std::move(entry));
    return true;
}

const Transform* findTransform(int size) {
    const std::lock_guard guard(plannerLock());
    const auto& table = entries();
    const auto found = table.find(size);
    return found == table.end() ? nullptr : &found->second->transform;
}

} // namespace jfft
