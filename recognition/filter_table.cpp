#include "recognition/filter_table.h"

#include "recognition/indexing.h"

#include <cmath>
#include <numbers>

namespace recognition {

namespace {

struct FilterShape {
    float bandLimit;
    int32_t taps;
};

constexpr std::array<FilterShape, kFilterCount> kShapes{{
    {100, 129},  {150, 129},  {200, 129},  {300, 127},  {400, 129},  {500, 121},  {600, 125},
    {700, 129},  {800, 117},  {1000, 127}, {1200, 129}, {1400, 129}, {1600, 127}, {1800, 129},
    {2000, 129}, {2200, 129}, {2500, 119}, {2800, 127}, {3100, 129}, {3500, 119}, {4000, 119},
}};

constexpr double kDesignRate = 11025.0;
// A band limit covers both signs of frequency, so the cut-off lies at half of it; the
// margin puts the half-amplitude point where the filters of the table have it.
constexpr double kCutoffMarginHz = 66.0;

// A Hamming-windowed sinc with unity gain at zero frequency.
std::vector<float> designLowPass(const FilterShape& shape) {
    const double cutoff = (shape.bandLimit / 2.0 + kCutoffMarginHz) / kDesignRate;
    const int32_t n = shape.taps;
    const double middle = (n - 1) / 2.0;
    std::vector<double> h(static_cast<size_t>(n));
    double sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double t = i - middle;
        const double sinc =
            t == 0 ? 2 * cutoff
                   : std::sin(2 * std::numbers::pi * cutoff * t) / (std::numbers::pi * t);
        const double window = 0.54 - 0.46 * std::cos(2 * std::numbers::pi * i / (n - 1));
        at(h, i) = sinc * window;
        sum += at(h, i);
    }
    std::vector<float> taps(h.size());
    for (size_t i = 0; i < h.size(); ++i) {
        taps[i] = static_cast<float>(h[i] / sum);
    }
    return taps;
}

} // namespace

const std::array<LowPassFilter, kFilterCount>& filterTable() {
    static const std::array<LowPassFilter, kFilterCount> table = [] {
        std::array<LowPassFilter, kFilterCount> filters;
        for (size_t i = 0; i < filters.size(); ++i) {
            filters[i] = LowPassFilter{kShapes[i].bandLimit, designLowPass(kShapes[i])};
        }
        return filters;
    }();
    return table;
}

int32_t chooseFilter(float band) {
    const float needed = 1.11f * band;
    for (int32_t i = 0; i < kFilterCount; ++i) {
        if (at(kShapes, i).bandLimit >= needed) {
            return i;
        }
    }
    return kFilterCount - 1;
}

} // namespace recognition
